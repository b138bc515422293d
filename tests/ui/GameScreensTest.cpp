// The game's screens: the menu's start window and level list, a level start that spends one
// stamina (or shows the shortage prompt), and the pause window with its time scale.
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"

namespace screens_test {

using namespace ui_test;

// These tests play the screens as a player would, by pressing buttons found by their path in the
// scene and stepping frames. The constructor opens the menu, StartLevel goes from there through
// the level list into the driving scene, and Pause needs that scene to be up. Window changes take
// time, so the tests run 0.3 s after a press before they look at the new window. What must happen
// at once is checked with no frame in between. Tests that count stamina set it themselves first.
class GameScreensTest : public ScreensTest {
 protected:
  GameScreensTest() {
    EnterMenu();
    Frames(1);  // first frames: buttons attach
  }
  void StartLevel(int level = 1) {
    // A failed ASSERT in a helper leaves only the helper, not the test that called it, so later
    // checks may fail as a consequence. Look at the first failure.
    ASSERT_TRUE(Press("MenuGroup/MenuWnd/StartBtn"));
    RunFor(0.3);
    ASSERT_TRUE(Press("MenuGroup/LevelWnd/Level" + std::to_string(level)));
    FinishSwitch();
    Frames(1);
  }
  void Pause() {
    ASSERT_TRUE(Press("InGameGroup/InGameWnd/PauseBtn"));
    Frames(1);
  }
  float TimeScale() const { return host.clock.timeScale(); }
};

TEST_F(GameScreensTest, TheMenuShowsTheStartAndCurrencyWindowsAndStartOpensTheLevelList) {
  EXPECT_TRUE(Shown("MenuGroup/MenuWnd"));
  EXPECT_TRUE(Shown("MenuGroup/CurrencyWnd"));
  EXPECT_FALSE(Shown("MenuGroup/LevelWnd"));
  ASSERT_TRUE(Press("MenuGroup/MenuWnd/StartBtn"));
  RunFor(0.3);
  EXPECT_TRUE(Shown("MenuGroup/LevelWnd"));
  EXPECT_FALSE(Shown("MenuGroup/MenuWnd"));
}

TEST_F(GameScreensTest, EachLevelButtonSpendsOneStaminaAndStartsTheDrivingScene) {
  for (int level : {1, 2, 3}) {
    // Starting from exactly one shows both that one is enough and that no more than one is taken,
    // as the count must reach 0.
    CurrencyMgr::SetCurrency(CurrencyType::Power, 1);
    StartLevel(level);
    EXPECT_EQ(host.world.currentSceneName(), "Game") << level;
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 0);
    EXPECT_TRUE(Shown("InGameGroup/InGameWnd"));
    EXPECT_FALSE(Shown("MenuGroup"));
    // The next round of the loop presses the menu's start button again, so the game has to be back
    // in the menu first.
    Switcher()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
    FinishSwitch();
  }
}

TEST_F(GameScreensTest, WithoutStaminaALevelShowsTheShortagePromptAndStaysInTheMenu) {
  CurrencyMgr::SetCurrency(CurrencyType::Power, 0);
  Press("MenuGroup/MenuWnd/StartBtn");
  RunFor(0.3);
  Press("MenuGroup/LevelWnd/Level1");
  // Checked right after the press, with no frame run: the refusal is immediate.
  EXPECT_FALSE(Switcher()->IsSwitching());
  EXPECT_TRUE(Shown("HUDParent/HUDWnd"));
  EXPECT_EQ(TextAt("HUDParent/HUDWnd/titleText"), "体力不足");
  // Three seconds would be enough for a switch to finish, so the scene check below also catches
  // one that starts late.
  RunFor(3);
  EXPECT_EQ(host.world.currentSceneName(), "Menu");
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 0);
}

TEST_F(GameScreensTest, TheStaminaLabelChangesAsSoonAsALevelStartSpendsOne) {
  CurrencyMgr::SetCurrency(CurrencyType::Power, 4);
  EXPECT_EQ(TextAt("MenuGroup/CurrencyWnd/PowerText"), "4");
  Press("MenuGroup/MenuWnd/StartBtn");
  RunFor(0.3);
  Press("MenuGroup/LevelWnd/Level2");
  // No frame runs between the press and this check, so the press itself must update the label. A
  // refresh in the next frame would be too late.
  EXPECT_EQ(TextAt("MenuGroup/CurrencyWnd/PowerText"), "3");
}

TEST_F(GameScreensTest, ALevelPressedDuringASwitchSpendsNothing) {
  CurrencyMgr::SetCurrency(CurrencyType::Power, 5);
  Press("MenuGroup/MenuWnd/StartBtn");
  RunFor(0.3);
  Press("MenuGroup/LevelWnd/Level1");
  Press("MenuGroup/LevelWnd/Level2");
  // Of the 5, only the first press takes one. The second is refused before it spends anything.
  EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 4);
  EXPECT_TRUE(log.Contains("场景切换进行中，忽略切换到 Scene"));
}

TEST_F(GameScreensTest, PauseSlowsTheGameToExactlyOneHundredthAndContinueRestoresExactlyOne) {
  StartLevel();
  Pause();
  // An exact float comparison, which holds only if the scale is set to this value and not
  // approached or multiplied.
  EXPECT_EQ(TimeScale(), 0.01f);
  RunFor(0.3);  // the window opens in unscaled time
  EXPECT_TRUE(Shown("InGameGroup/PauseWnd"));
  ASSERT_TRUE(Press("InGameGroup/PauseWnd/continueGameButton"));
  // The speed is back with the press itself, while the window still needs the 0.3 s below to
  // close.
  EXPECT_EQ(TimeScale(), 1.0f);
  RunFor(0.3);
  EXPECT_FALSE(Shown("InGameGroup/PauseWnd"));
  EXPECT_EQ(host.world.currentSceneName(), "Game");
}

TEST_F(GameScreensTest, RestartLoadsTheLevelAgainAndReturnGoesBackToTheMenu) {
  StartLevel();
  Pause();
  RunFor(0.3);
  Press("InGameGroup/PauseWnd/restartGameButton");
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(Switcher()->IsSwitching());
  FinishSwitch();
  EXPECT_EQ(host.world.currentSceneName(), "Game");
  EXPECT_TRUE(Shown("InGameGroup/InGameWnd"));
  EXPECT_FALSE(Shown("InGameGroup/PauseWnd"));

  // Pausing again after the restart shows that the reloaded level can open its pause window once
  // more.
  Pause();
  RunFor(0.3);
  Press("InGameGroup/PauseWnd/returnToMainMenuButton");
  FinishSwitch();
  EXPECT_EQ(host.world.currentSceneName(), "Menu");
  EXPECT_FALSE(Shown("InGameGroup"));
  EXPECT_TRUE(Shown("MenuGroup/MenuWnd"));
  // The level list was open when the level started, but coming back shows the menu's first window.
  EXPECT_FALSE(Shown("MenuGroup/LevelWnd"));
  EXPECT_FALSE(log.ContainsPart("当前不包含"));  // every screen was reachable
}

TEST_F(GameScreensTest, ShowingTheInGameGroupWhilePausedClosesThePauseWindowAtNormalSpeed) {
  StartLevel();
  Pause();
  RunFor(0.3);
  // Opens the group directly, without the continue button, so the group itself has to end the
  // pause.
  UIMgr::OpenGroup<InGameGroup>();
  EXPECT_EQ(TimeScale(), 1.0f);
  RunFor(0.3);
  EXPECT_FALSE(Shown("InGameGroup/PauseWnd"));
  EXPECT_TRUE(Shown("InGameGroup/InGameWnd"));
}

// The finish dialog's restart, pressed over a pause window, switches at once: the switch closes
// the pause window first, so the loading window does not crawl at a hundredth of normal speed.
TEST_F(GameScreensTest, ASwitchAskedForOverThePauseWindowLoadsAtNormalSpeed) {
  StartLevel();
  Pause();
  RunFor(0.3);
  ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  EXPECT_EQ(TimeScale(), 1.0f);
  // At a hundredth of normal speed, these three seconds would move the game clock by 0.03 s. The
  // switch can finish in them only at normal speed.
  RunFor(3);
  EXPECT_FALSE(Switcher()->IsSwitching());
  EXPECT_FALSE(Shown("InGameGroup/PauseWnd"));
}

}  // namespace screens_test
