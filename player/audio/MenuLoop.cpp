/*
 * Computes the menu music sample by sample from sines, so there is no sound data to load and at_
 * alone fixes which note is heard. Render runs at_ round a loop of length_ samples (230400 at 48
 * kHz), scales the result by a gliding gain and adds it to out.
 */
#include "player/audio/MenuLoop.h"

#include <algorithm>
#include <cmath>

#include "player/audio/Dsp.h"

namespace {

using dsp::kTwoPi;

constexpr float kLoudness = 0.07f;
// C, A minor, F, G: each chord four steps, its notes played root, third, fifth, third.
constexpr double kChords[4][3] = {
    {261.63, 329.63, 392.00},
    {220.00, 261.63, 329.63},
    {174.61, 220.00, 261.63},
    {196.00, 246.94, 293.66},
};
constexpr int kArpeggio[4] = {0, 1, 2, 1};

// Rises in 5 ms, dies away with `decay`, and reaches exactly zero at `length` (no step between notes).
double Envelope(double t, double length, double decay) {
  return std::min(1.0, t / 0.005) * std::exp(-t / decay) * std::clamp((length - t) / 0.02, 0.0, 1.0);
}

}  // namespace

MenuLoop::MenuLoop(int sampleRate)
    : sampleRate_(sampleRate),
      length_(static_cast<uint64_t>(kStepSeconds * kSteps * sampleRate)),
      gainStep_(dsp::SmoothingStep(0.25, sampleRate)) {}

double MenuLoop::seconds() const { return static_cast<double>(at_) / sampleRate_; }

float MenuLoop::Sample(uint64_t at) const {
  const double t = static_cast<double>(at) / sampleRate_;
  // At 2 s the step is 6, so the chord is 1 and the note its fifth, 329.63 Hz, 0.2 s in. The
  // minimum keeps rounding at the loop's end from giving step 16, past the tables.
  const int step = std::min(kSteps - 1, static_cast<int>(t / kStepSeconds));
  const int chord = step / 4;
  const double local = t - step * kStepSeconds;
  const double note = kChords[chord][kArpeggio[step % 4]];
  const double arpeggio = Envelope(local, kStepSeconds, 0.14) *
                          (std::sin(kTwoPi * note * local) + 0.25 * std::sin(kTwoPi * 2 * note * local));
  const double barLength = 4 * kStepSeconds, inBar = t - chord * barLength;
  const double bassHz = kChords[chord][0] / 2;
  const double bass = Envelope(inBar, barLength, 0.6) * std::sin(kTwoPi * bassHz * inBar);
  return static_cast<float>((0.6 * arpeggio + 0.5 * bass) * kLoudness);
}

void MenuLoop::Render(float* out, int frames, const SoundState& s) {
  const float target = s.music ? 1.0f : 0.0f;
  // Once faded out, it leaves out as it is, since Render only adds to it, and rewinds for the next
  // start.
  if (target == 0 && gain_ < 1e-4f) {
    gain_ = 0;
    at_ = 0;
    return;
  }
  for (int i = 0; i < frames; ++i) {
    gain_ += (target - gain_) * gainStep_;
    out[i] += gain_ * Sample(at_);
    if (++at_ == length_) at_ = 0;
  }
}
