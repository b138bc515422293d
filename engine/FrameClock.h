#pragma once
// FrameClock: game time (scaled by the global time scale), frame time, unscaled time and the
// frame count. Advanced once per frame by Host::Frame; read by everything.
//
// Time is kept in whole ticks, not as a running sum of seconds: a frame of 1/60 s is a whole
// number of ticks, and so is a frame at time scale 0.01, so N frames of 1/60 s are exactly N/60 s
// however long the game runs, and a wait of 30 s ends on frame 1800, not a frame late. Waits and
// delayed calls compare ticks (World); the seconds read here are those ticks converted.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace engine {

class FrameClock {
 public:
  // 600,000,000 ticks a second: 1/60 s is 10,000,000 ticks and 1/6000 s (a frame at time scale
  // 0.01) is 100,000; int64 ticks last for centuries.
  static constexpr int64_t kTicksPerSecond = 600'000'000;

  // Seconds to the nearest tick; negative and NaN are none, huge values saturate.
  static int64_t ToTicks(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ticks = seconds * static_cast<double>(kTicksPerSecond);
    if (ticks >= static_cast<double>(std::numeric_limits<int64_t>::max() / 2))
      return std::numeric_limits<int64_t>::max() / 2;
    return std::llround(ticks);
  }
  // A float delay as it is written (2.2f waits 2.2 s, not 2.2000000477 s): its shortest decimal
  // form, read back as a double. Out of line (FrameClock.cpp): see there.
  static int64_t ToTicks(float seconds);
  static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond); }

  void Advance(double unscaledDelta) {
    ++frameCount_;
    const int64_t unscaled = ToTicks(unscaledDelta);
    const int64_t scaled =
        timeScale_ == 1 ? unscaled : std::llround(static_cast<double>(unscaled) * static_cast<double>(timeScale_));
    unscaledDeltaTicks_ = unscaled;
    deltaTicks_ = scaled;
    unscaledTicks_ += unscaled;
    ticks_ += scaled;
  }

  double time() const { return ToSeconds(ticks_); }            // game time, seconds
  double deltaTime() const { return ToSeconds(deltaTicks_); }  // game-time length of this frame
  double unscaledTime() const { return ToSeconds(unscaledTicks_); }
  double unscaledDeltaTime() const { return ToSeconds(unscaledDeltaTicks_); }
  int64_t timeTicks() const { return ticks_; }
  int64_t unscaledTicks() const { return unscaledTicks_; }
  uint64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) {
    if (!(scale >= 0)) scale = 0;
    timeScale_ = scale;
    if (onTimeScale) onTimeScale(scale);
  }
  std::function<void(float)> onTimeScale;  // for the trace

 private:
  int64_t ticks_ = 0;
  int64_t deltaTicks_ = 0;
  int64_t unscaledTicks_ = 0;
  int64_t unscaledDeltaTicks_ = 0;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1;
};

}  // namespace engine
