// The frame clock keeps exact time: frames of 1/60 s add up to whole seconds however long the game
// runs, at full speed and paused (time scale 0.01), so waits and delayed calls end on the frame
// their length names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Host.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Waiter : public Component {};

TEST(FrameClock, FramesOfASixtiethAddUpExactly) {
  struct Case {
    float scale;
    int64_t frames;
    double gameSeconds;
    double unscaledSeconds;
  } cases[] = {
      {1, 60, 1, 1},
      {1, 1800, 30, 30},
      {1, 108'000, 1800, 1800},
      {1, 5'184'000, 86'400, 86'400},  // a day of play
      {0.01f, 6000, 1, 100},           // paused: a hundredth of the speed, exactly
      {0.5f, 7200, 60, 120},
      {0, 600, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    FrameClock clock;
    clock.SetTimeScale(c.scale);
    for (int64_t i = 0; i < c.frames; ++i) clock.Advance(kFrame);
    EXPECT_EQ(clock.time(), c.gameSeconds);
    EXPECT_EQ(clock.unscaledTime(), c.unscaledSeconds);
    EXPECT_EQ(clock.unscaledDeltaTime(), kFrame);
    EXPECT_EQ(clock.deltaTime(), c.scale == 1 ? kFrame : c.gameSeconds / static_cast<double>(c.frames));
  }
}

TEST(FrameClock, WaitsAndDelayedCallsEndOnTheFrameTheirLengthNames) {
  struct Case {
    float scale;
    float delay;
    uint64_t frame;  // the frame on which a wait of `delay` started at frame 0 ends
  } cases[] = {
      {1, 30, 1800}, {1, 1, 60}, {1, 3, 180}, {1, 2.2f, 132}, {1, 1.5f, 90}, {0.01f, 1, 6000}, {0.01f, 0.3f, 1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    Host host;
    host.clock.SetTimeScale(c.scale);
    auto* owner = host.world.CreateObject("waiter")->AddComponent<Waiter>();
    std::vector<uint64_t> invoked, waited, realtime;
    // Each repeats itself ten times, so that a drift of a frame per cycle would show.
    std::function<void()> again = [&] {
      invoked.push_back(host.clock.frameCount());
      if (invoked.size() < 10) owner->Invoke("again", c.delay, again);
    };
    owner->Invoke("again", c.delay, again);
    owner->StartRoutine([](Host& h, float delay, std::vector<uint64_t>& out) -> Routine {
      for (int i = 0; i < 10; ++i) {
        co_await WaitSeconds(delay);
        out.push_back(h.clock.frameCount());
      }
    }(host, c.delay, waited));
    owner->StartRoutine([](Host& h, float seconds, std::vector<uint64_t>& out) -> Routine {
      co_await WaitRealtime(seconds);
      out.push_back(h.clock.frameCount());
    }(host, c.delay, realtime));
    host.RunFrames(static_cast<int>(c.frame * 10 + 5), kFrame);

    std::vector<uint64_t> expected;
    for (uint64_t i = 1; i <= 10; ++i) expected.push_back(c.frame * i);
    EXPECT_EQ(invoked, expected);
    EXPECT_EQ(waited, expected);
    // Unscaled: the same length in frames of the wall clock.
    EXPECT_EQ(realtime, std::vector<uint64_t>{static_cast<uint64_t>(std::llround(c.delay * 60))});
  }
}

TEST(FrameClock, ABadTimeScaleStopsGameTimeAndUnscaledTimeRunsOn) {
  FrameClock clock;
  clock.SetTimeScale(-1);
  clock.Advance(kFrame);
  clock.SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  clock.Advance(kFrame);
  EXPECT_EQ(clock.timeScale(), 0);
  EXPECT_EQ(clock.time(), 0);
  EXPECT_EQ(clock.unscaledTime(), 2 * kFrame);
}

}  // namespace
