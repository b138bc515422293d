#include "content/DrivingScene.h"

#include "content/DrivingWorld.h"
#include "content/EconomyContent.h"
#include "content/UiBuild.h"
#include "ui/InGameGroup.h"
#include "ui/InGameWnd.h"
#include "ui/PauseBtn.h"
#include "ui/PauseWnd.h"
#include "ui/ScenarioMgr.h"
#include "ui/framework/UIMgr.h"

namespace {

using namespace uibuild;
using engine::Object;
using engine::World;

// Transparent over the level: only the pause button.
void BuildInGameWindow(World& w, Object* group) {
  auto* window = Window<InGameWnd>(w, group, "InGameWnd", Fill());
  MakeButton(w, &window->object(), "PauseBtn", At({1, 1}, {-70, -70}, {100, 100}), "暂停", {0.2f, 0.2f, 0.25f, 0.8f})
      ->object()
      .AddComponent<PauseBtn>();
}

void BuildPauseWindow(World& w, Object* group) {
  auto* window = Window<PauseWnd>(w, group, "PauseWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
  Object* panel = &Panel(w, o, "Panel", At({0.5f, 0.5f}, {}, {480, 440}), {0.12f, 0.14f, 0.2f, 0.96f})->object();
  Label(w, panel, "Title", At({0.5f, 1}, {0, -50}, {300, 70}), "暂停", 48);
  window->continueGameButton = MakeButton(w, panel, "continueGameButton", At({0.5f, 0.5f}, {0, 40}, {300, 80}), "继续游戏");
  window->restartGameButton = MakeButton(w, panel, "restartGameButton", At({0.5f, 0.5f}, {0, -60}, {300, 80}), "重新开始");
  window->returnToMainMenuButton =
      MakeButton(w, panel, "returnToMainMenuButton", At({0.5f, 0.5f}, {0, -160}, {300, 80}), "返回菜单");
  AddPauseAdPlacements(w, *o);
}

}  // namespace

void BuildDrivingScene(World& world) {
  world.CreateObject("UIMgr")->AddComponent<UIMgr>();
  world.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  Object* group = CanvasRoot(world, "InGameGroup", 0);
  group->AddComponent<InGameGroup>();
  BuildInGameWindow(world, group);
  BuildPauseWindow(world, group);
  // The level's controls stay with the level on its own canvas: the in-game group outlives the
  // scene, and a later load's copy of it is removed, so neither can hold them.
  BuildDrivingWorld(world, nullptr);
}
