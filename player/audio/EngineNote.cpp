#include "player/audio/EngineNote.h"

#include <algorithm>
#include <cmath>

#include "player/audio/Dsp.h"

namespace {

// Idle at 45 Hz; about 200 Hz at the car's top speed of 25 m/s; a working engine a little higher.
constexpr float kIdleHz = 45, kHzPerMetreSecond = 6.2f, kTopSpeed = 30, kThrottleRise = 0.06f;
// Loudness: an idling car is heard under the music's level, a car at full throttle above it.
constexpr float kIdleLoudness = 0.14f, kSpeedLoudness = 0.10f, kThrottleLoudness = 0.10f;
// The partials of the note, strongest first: a buzzy tone without any energy below the fundamental.
constexpr float kPartials[] = {1, 0.55f, 0.35f, 0.2f, 0.12f};
constexpr float kPartialSum = 2.22f;
constexpr double kPitchGlide = 0.03, kLoudnessGlide = 0.04;  // seconds

}  // namespace

EngineNote::EngineNote(int sampleRate)
    : sampleRate_(sampleRate),
      pitchStep_(dsp::SmoothingStep(kPitchGlide, sampleRate)),
      loudnessStep_(dsp::SmoothingStep(kLoudnessGlide, sampleRate)),
      pitch_(kIdleHz) {}

float EngineNote::Pitch(float speed, float throttle) {
  return (kIdleHz + kHzPerMetreSecond * std::clamp(speed, 0.0f, kTopSpeed)) *
         (1 + kThrottleRise * std::clamp(throttle, 0.0f, 1.0f));
}

float EngineNote::Loudness(const SoundState& s) {
  if (!s.engineOn) return 0;
  return kIdleLoudness + kSpeedLoudness * std::clamp(s.speed / 25, 0.0f, 1.0f) +
         kThrottleLoudness * std::clamp(s.throttle, 0.0f, 1.0f);
}

void EngineNote::Render(float* out, int frames, const SoundState& s) {
  const float pitch = Pitch(s.speed, s.throttle), loudness = Loudness(s);
  if (loudness == 0 && loudness_ < 1e-5f) {
    loudness_ = 0;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    pitch_ += (pitch - pitch_) * pitchStep_;
    loudness_ += (loudness - loudness_) * loudnessStep_;
    phase_ = dsp::Advance(phase_, pitch_ / sampleRate_);
    float sum = 0;
    for (int h = 0; h < 5; ++h) sum += kPartials[h] * static_cast<float>(std::sin(dsp::kTwoPi * (h + 1) * phase_));
    out[i] += loudness_ * sum / kPartialSum;
  }
}
