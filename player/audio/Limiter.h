#pragma once
// Limiter: keeps the mix under a ceiling below full scale. The gain drops at once to what a
// sample needs (so no sample ever passes the ceiling) and recovers slowly (so a loud moment does
// not pump). Owned by SoundMixer, used on the audio thread.
#include <algorithm>
#include <cmath>

#include "player/audio/Dsp.h"

class Limiter {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS

  explicit Limiter(int sampleRate) : release_(dsp::SmoothingStep(0.15, sampleRate)) {}
  float Process(float x) {
    const float magnitude = std::fabs(x);
    const float allowed = magnitude > kCeiling ? kCeiling / magnitude : 1.0f;
    gain_ = std::min(allowed, gain_ + (1 - gain_) * release_);
    return x * gain_;
  }
  float gain() const { return gain_; }

 private:
  float release_;
  float gain_ = 1;
};
