#pragma once
// The game's screens in two small test scenes, shaped like the real ones: the menu scene (1)
// with the scene switcher and the menu group (start window, level list with three levels,
// currency bar with a stamina label), the driving scene (2) with the in-game group (pause button,
// pause window), and the loading-window template.
#include "UiTestSupport.h"
#include "core/ScenarioEnum.h"
#include "economy/CurrencyText.h"
#include "support/StepUntil.h"
#include "ui/CurrencyWnd.h"
#include "ui/InGameGroup.h"
#include "ui/InGameWnd.h"
#include "ui/LevelWnd.h"
#include "ui/LoadingWnd.h"
#include "ui/MenuGroup.h"
#include "ui/MenuWnd.h"
#include "ui/PauseBtn.h"
#include "ui/PauseWnd.h"
#include "ui/ScenarioMgr.h"

namespace ui_test {

inline void BuildTestMenuScene(engine::World& w) {
  using namespace uibuild;
  w.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  engine::Object* root = CanvasRoot(w, "MenuGroup", 0);
  root->AddComponent<MenuGroup>();
  auto* menu = Window<MenuWnd>(w, root, "MenuWnd", Fill());
  menu->StartBtn = MakeButton(w, &menu->object(), "StartBtn", At({0.5f, 0.3f}, {}, {240, 90}), "开始游戏");
  auto* levels = Window<LevelWnd>(w, root, "LevelWnd", Fill());
  for (int i = 1; i <= 3; ++i)
    levels->levelBtns.emplace_back(MakeButton(w, &levels->object(), "Level" + std::to_string(i),
                                              At({0.25f * i, 0.5f}, {}, {200, 120}), std::to_string(i)));
  auto* currency = Window<CurrencyWnd>(w, root, "CurrencyWnd", Fill());
  auto* power = Label(w, &currency->object(), "PowerText", At({0.5f, 1}, {0, -40}, {200, 60}), "")
                    ->object()
                    .AddComponent<CurrencyText>();
  power->type = CurrencyType::Power;
}

inline void BuildTestDrivingScene(engine::World& w) {
  using namespace uibuild;
  w.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  engine::Object* root = CanvasRoot(w, "InGameGroup", 0);
  root->AddComponent<InGameGroup>();
  auto* inGame = Window<InGameWnd>(w, root, "InGameWnd", Fill());
  MakeButton(w, &inGame->object(), "PauseBtn", At({1, 1}, {-60, -60}, {90, 90}), "II")
      ->object()
      .AddComponent<PauseBtn>();
  auto* pause = Window<PauseWnd>(w, root, "PauseWnd", Fill());
  pause->returnToMainMenuButton =
      MakeButton(w, &pause->object(), "returnToMainMenuButton", At({0.5f, 0.3f}, {}, {240, 80}), "菜单");
  pause->restartGameButton =
      MakeButton(w, &pause->object(), "restartGameButton", At({0.5f, 0.5f}, {}, {240, 80}), "重来");
  pause->continueGameButton =
      MakeButton(w, &pause->object(), "continueGameButton", At({0.5f, 0.7f}, {}, {240, 80}), "继续");
}

inline engine::Object* BuildTestLoadingWnd(engine::World& w) {
  using namespace uibuild;
  engine::Object* root = CanvasRoot(w, "LoadingWnd", 1000);
  AddWindowAnimations(*root);
  auto* loading = root->AddComponent<LoadingWnd>();
  loading->progressBar = Label(w, root, "progressBar", At({0.5f, 0.3f}, {}, {300, 60}), "");
  root->SetActive(false);
  return root;
}

class ScreensTest : public UiTest {
 protected:
  ScreensTest() {
    host.world.RegisterScene(1, "Menu", BuildTestMenuScene);
    host.world.RegisterScene(2, "Game", BuildTestDrivingScene);
    engine::Assets::RegisterTemplate("UI/Wnds/LoadingWnd", BuildTestLoadingWnd);
  }

  // Enters the menu scene directly, as the start scene does.
  void EnterMenu() {
    host.world.LoadSceneAsync(SceneIndex(ScenarioEnum::Menu));
    Frames(1);
  }
  // Runs frames until the running switch has ended and the loading window has closed.
  void FinishSwitch(int limit = 600) {
    EXPECT_TRUE(testing_support::StepUntil(
        host, [&] { return !Switcher()->IsSwitching() && !Shown("LoadingWnd"); }, limit))
        << "the scene switch and its loading window";
  }
  ScenarioMgr* Switcher() { return ScenarioMgr::Instance(); }
};

}  // namespace ui_test
