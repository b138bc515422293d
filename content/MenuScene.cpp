#include "content/MenuScene.h"

#include <string>

#include "content/AdContent.h"
#include "content/EconomyContent.h"
#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "report/GameBehaviorMgr.h"
#include "economy/CurrencyAddBtn.h"
#include "economy/CurrencyText.h"
#include "ui/CurrencyWnd.h"
#include "ui/LevelWnd.h"
#include "ui/MenuGroup.h"
#include "ui/MenuWnd.h"
#include "ui/ScenarioMgr.h"
#include "ui/framework/HUDShowBtn.h"
#include "ui/framework/Toast.h"
#include "ui/framework/UIMgr.h"

namespace {

using namespace uibuild;
using engine::Object;
using engine::World;

constexpr int kLevels = 6;

void BuildStartWindow(World& w, Object* group) {
  auto* window = Window<MenuWnd>(w, group, "MenuWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = {0.1f, 0.22f, 0.4f, 1};
  Label(w, o, "Title", At({0.5f, 0.68f}, {}, {640, 120}), "开车当CEO", 72);
  window->StartBtn = MakeButton(w, o, "StartBtn", At({0.5f, 0.32f}, {}, {280, 100}), "开始游戏");
  AddStartupMenuButtons(w, o);
}

// Six levels in two rows of three, 660 units wide: the list fits a portrait screen as well.
void BuildLevelList(World& w, Object* group) {
  auto* window = Window<LevelWnd>(w, group, "LevelWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = {0.12f, 0.3f, 0.32f, 1};
  Label(w, o, "Title", At({0.5f, 0.78f}, {}, {400, 80}), "选择关卡", 48);
  for (int i = 0; i < kLevels; ++i) {
    const engine::Vec2 at{-230.f + 230.f * static_cast<float>(i % 3), i < 3 ? 70.f : -90.f};
    window->levelBtns.emplace_back(MakeButton(w, o, "Level" + std::to_string(i + 1), At({0.5f, 0.45f}, at, {200, 120}),
                                              "第" + std::to_string(i + 1) + "关"));
  }
}

// One currency of the bar: icon, amount and reward button around a point of the top strip.
void BuildCurrency(World& w, Object* bar, const std::string& name, float anchorX, CurrencyType type,
                   engine::Color color) {
  const engine::Vec2 anchor{anchorX, 0.5f};
  Panel(w, bar, name + "Icon", At(anchor, {-75, 0}, {48, 48}), color, name);
  auto* amount = Label(w, bar, name + "Text", At(anchor, {0, 0}, {100, 50}), "", 30)->object().AddComponent<CurrencyText>();
  amount->type = type;
  MakeButton(w, bar, name + "AddBtn", At(anchor, {80, 0}, {48, 48}), "+", {0.3f, 0.75f, 0.35f, 1})
      ->object()
      .AddComponent<CurrencyAddBtn>()
      ->type = type;
}

// Drawn over the start window and the level list: the currency strip at the top, the unlock
// button at the bottom left.
void BuildCurrencyBar(World& w, Object* group) {
  auto* window = Window<CurrencyWnd>(w, group, "CurrencyWnd", Fill());
  Object* o = &window->object();
  Object* strip = &Panel(w, o, "Bar", {{0, 1}, {1, 1}, {0, 0}, {0, 90}, {0.5f, 1}}, {0, 0, 0, 0.35f})->object();
  BuildCurrency(w, strip, "Coin", 0.2f, CurrencyType::Coin, {1, 0.8f, 0.2f, 1});
  BuildCurrency(w, strip, "Power", 0.5f, CurrencyType::Power, {0.4f, 0.9f, 0.4f, 1});
  BuildCurrency(w, strip, "Diamond", 0.8f, CurrencyType::Diamond, {0.4f, 0.8f, 1, 1});
  auto* unlock = MakeButton(w, o, "UnlockBtn", At({0, 0}, {120, 70}, {200, 70}), "解锁角色")
                     ->object()
                     .AddComponent<HUDShowBtn>();
  unlock->rewardEvent = {[] { Toast::showToast("解锁成功", ToastLength::LENGTH_SHORT); }};
}

}  // namespace

void BuildMenuScene(World& world) {
  BuildAdManager(world);
  world.CreateObject("UIMgr")->AddComponent<UIMgr>();
  world.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  Object* group = CanvasRoot(world, "MenuGroup", 0);
  group->AddComponent<MenuGroup>();
  BuildStartWindow(world, group);
  BuildLevelList(world, group);
  BuildCurrencyBar(world, group);
  BuildEconomyCanvas(world);
  // The behaviour reporter starts with the menu, that is after consent; it then persists.
  world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
}
