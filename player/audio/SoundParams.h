#pragma once
// SoundParams: the parameter block between the main thread (the one writer, once a frame) and the
// audio thread (the one reader, at the start of each buffer). Each value is an atomic of its own:
// no lock, no wait on either side. A reader may see the values of two neighbouring frames mixed,
// which the voices' smoothing hides. Owned by SoundMixer for its life.
#include <atomic>

#include "player/audio/SoundState.h"

class SoundParams {
 public:
  static_assert(std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

  void Store(const SoundState& s) {
    speed_.store(s.speed, std::memory_order_relaxed);
    throttle_.store(s.throttle, std::memory_order_relaxed);
    slip_.store(s.slip, std::memory_order_relaxed);
    engineOn_.store(s.engineOn, std::memory_order_relaxed);
    music_.store(s.music, std::memory_order_relaxed);
    gamePaused_.store(s.gamePaused, std::memory_order_relaxed);
    silent_.store(s.silent, std::memory_order_release);
  }
  SoundState Load() const {
    SoundState s;
    s.silent = silent_.load(std::memory_order_acquire);
    s.speed = speed_.load(std::memory_order_relaxed);
    s.throttle = throttle_.load(std::memory_order_relaxed);
    s.slip = slip_.load(std::memory_order_relaxed);
    s.engineOn = engineOn_.load(std::memory_order_relaxed);
    s.music = music_.load(std::memory_order_relaxed);
    s.gamePaused = gamePaused_.load(std::memory_order_relaxed);
    return s;
  }

 private:
  std::atomic<float> speed_{0}, throttle_{0}, slip_{0};
  std::atomic<bool> engineOn_{false}, music_{false}, gamePaused_{false}, silent_{false};
};
