// A fresh host is a fresh game: the same run played twice in one process, each on a host of its
// own, says the same lines, so nothing the first left in process-wide state (registries, the ad
// manager, the event bus, the platform info, the windows) reaches the second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reliability/HeadlessGame.h"
#include "support/LogCapture.h"

namespace {

std::vector<std::string> PlayAndLog(const char* script) {
  testing_support::LogCapture log;
  HeadlessGame game(nlohmann::ordered_json::object());
  EXPECT_EQ(game.settingsError, "");
  EXPECT_EQ(game.Play(script), Runner::kExitOk) << game.failure;
  std::vector<std::string> lines;
  for (const testing_support::LogLine& line : log.lines) lines.push_back(line.text);
  return lines;
}

TEST(FreshGame, TheSameRunTwiceInOneProcessSaysTheSameLines) {
  // Boot to the menu, a rewarded video for coins, a level and its pause window: the start-up
  // chain, the bridge, the ad manager and its loops, the currency store, the windows.
  constexpr const char* kRun =
      "clock 2026-03-02T09:30:00\nwait 5\nclick CoinAddBtn\nframes 2\nclick HUDWnd/confirmBtn\nwait 1\nexpect pref "
      "CurrentCoinNum 2000\n"
      "click MenuWnd/StartBtn\nwait 0.5\nclick LevelWnd/Level1\nwait 4\nclick PauseBtn\nwait 1\nquit\n";
  const std::vector<std::string> first = PlayAndLog(kRun);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(PlayAndLog(kRun), first);
}

}  // namespace
