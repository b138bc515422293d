/*
 * Adds the sound of sliding tyres to a mono buffer. Loudness turns the state into one target per
 * call; Render eases towards it sample by sample while a wavering tone and filtered noise run on.
 * Phases and filter memories carry over between calls, so consecutive buffers join without a step.
 */
#include "player/audio/TyreSqueal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSlipStart = 0.15f, kSlipFull = 0.65f;  // silent below, full above
constexpr float kFullLoudness = 0.12f;
constexpr float kMovingSpeed = 4;  // m/s from which the squeal has its full loudness
constexpr double kToneHz = 1150, kWaverHz = 5.5, kWaverDepthHz = 60;
constexpr float kHiss = 0.35f;

}  // namespace

TyreSqueal::TyreSqueal(int sampleRate) : sampleRate_(sampleRate), loudnessStep_(dsp::SmoothingStep(0.05, sampleRate)) {}

float TyreSqueal::Loudness(const SoundState& s) {
  if (!s.engineOn) return 0;
  // Slip 0.4 lies halfway between 0.15 and 0.65, giving 0.5; at 2 m/s the speed factor is also
  // 0.5, so the result is 0.12 * 0.5 * 0.5 = 0.03.
  const float slip = std::clamp((s.slip - kSlipStart) / (kSlipFull - kSlipStart), 0.0f, 1.0f);
  return kFullLoudness * slip * std::clamp(s.speed / kMovingSpeed, 0.0f, 1.0f);
}

void TyreSqueal::Render(float* out, int frames, const SoundState& s) {
  const float loudness = Loudness(s);
  // Easing only approaches zero, so a tiny remainder is snapped to 0 and the work skipped.
  if (loudness == 0 && loudness_ < 1e-5f) {
    loudness_ = 0;
    return;
  }
  const float lowStep = dsp::SmoothingStep(1 / (dsp::kTwoPi * 3000), sampleRate_);
  const float bandStep = dsp::SmoothingStep(1 / (dsp::kTwoPi * 900), sampleRate_);
  for (int i = 0; i < frames; ++i) {
    loudness_ += (loudness - loudness_) * loudnessStep_;
    waver_ = dsp::Advance(waver_, kWaverHz / sampleRate_);
    tone_ = dsp::Advance(tone_, (kToneHz + kWaverDepthHz * std::sin(dsp::kTwoPi * waver_)) / sampleRate_);
    // Hiss between about 900 Hz and 3 kHz: a low-pass minus a lower low-pass.
    low_ += (noise_.Next() - low_) * lowStep;
    band_ += (low_ - band_) * bandStep;
    const float hiss = (low_ - band_) * 3;
    out[i] += loudness_ * (static_cast<float>(std::sin(dsp::kTwoPi * tone_)) * (1 - kHiss) + hiss * kHiss);
  }
}
