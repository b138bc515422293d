#pragma once
// FrameClock: game time (scaled by the global time scale), frame time, unscaled time and the
// frame count. Advanced once per frame by Host::Frame; read by everything.
#include <cstdint>
#include <functional>

namespace engine {

class FrameClock {
 public:
  void Advance(double unscaledDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
  }

  double time() const { return time_; }                  // game time, seconds
  double deltaTime() const { return deltaTime_; }        // game-time length of this frame
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  uint64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) {
    if (scale < 0) scale = 0;
    timeScale_ = scale;
    if (onTimeScale) onTimeScale(scale);
  }
  std::function<void(float)> onTimeScale;  // for the trace

 private:
  double time_ = 0;
  double deltaTime_ = 0;
  double unscaledTime_ = 0;
  double unscaledDeltaTime_ = 0;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1;
};

}  // namespace engine
