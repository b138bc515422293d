// What the window's sound is told in each state of the game: silent under every full-screen
// screen of the Android side, when muted and when the window is minimised (a phone's app in the
// background), held (not silent) while the pause window slows the game, and back after each.
#include <SDL2/SDL.h>

#include <functional>

#include "PlayerTestSupport.h"

namespace {

using namespace player_test;

void PushWindowEvent(Uint8 which) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = which;
  SDL_PushEvent(&event);
}

TEST(WindowSoundState, EveryFullScreenAdTheMuteAndTheBackgroundSilenceItAndThePauseHoldsTheGame) {
  if (!WindowTestsEnabled()) GTEST_SKIP() << "window tests run on a display: ctest -R player.window (under xvfb-run)";
  struct Case {
    const char* what;
    std::function<void(engine::Host&, PlayerWindow&)> start, end;
    bool silent, paused;
  };
  const Case cases[] = {
      {"the splash", [](auto&, PlayerWindow& w) { w.androidScreens().AndroidOut(206, ""); },
       [](auto&, PlayerWindow& w) { w.androidScreens().Update(AndroidScreens::kSplashSeconds + 0.1); }, true, false},
      {"an interstitial", [](auto&, PlayerWindow& w) { w.androidScreens().AndroidOut(204, "InsertId"); },
       [](auto&, PlayerWindow& w) { w.androidScreens().Run(AndroidScreens::kCloseInterstitial); }, true, false},
      {"a rewarded video", [](auto&, PlayerWindow& w) { w.androidScreens().AndroidOut(205, "RewardVideoId"); },
       [](auto&, PlayerWindow& w) { w.androidScreens().AndroidIn(R"({"iMsgId":205,"iPararm1":1})"); }, true, false},
      {"the mute", [](engine::Host& h, auto&) { h.prefs->SetInt("sound/enabled", 0); },
       [](engine::Host& h, auto&) { h.prefs->SetInt("sound/enabled", 1); }, true, false},
      {"the window minimised", [](auto&, auto&) { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
       [](auto&, auto&) { PushWindowEvent(SDL_WINDOWEVENT_RESTORED); }, true, false},
      {"the pause window's time scale", [](engine::Host& h, auto&) { h.clock.SetTimeScale(0.01f); },
       [](engine::Host& h, auto&) { h.clock.SetTimeScale(1); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Host host;
    std::string error;
    auto window = PlayerWindow::Open(host, error);
    ASSERT_TRUE(window) << error;
    window->AfterFrame();
    ASSERT_FALSE(window->sound().state().silent);
    c.start(host, *window);
    host.Frame(1 / 60.0);
    window->AfterFrame();
    EXPECT_EQ(window->sound().state().silent, c.silent);
    EXPECT_EQ(window->sound().state().gamePaused, c.paused);
    c.end(host, *window);
    host.Frame(1 / 60.0);
    window->AfterFrame();
    EXPECT_FALSE(window->sound().state().silent) << "the sound does not come back after it";
    EXPECT_FALSE(window->sound().state().gamePaused);
  }
}

}  // namespace
