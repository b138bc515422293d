#include "player/audio/OneShotPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

using dsp::kTwoPi;

double Sine(double hz, double t) { return std::sin(kTwoPi * hz * t); }
// Fades the first and last few milliseconds of a sound in and out, so none starts or stops on a step.
double Edges(double t, double length, double in = 0.001, double out = 0.004) {
  return std::clamp(std::min(t / in, (length - t) / out), 0.0, 1.0);
}

struct Recipe {
  double seconds;
  float loudness;  // peak, share of full scale
};
constexpr Recipe kRecipes[] = {
    /* Click   */ {0.015, 0.30f},
    /* Knock   */ {0.30, 0.55f},
    /* Chime   */ {0.70, 0.22f},
    /* Fanfare */ {1.00, 0.24f},
};
const Recipe& RecipeOf(OneShot sound) { return kRecipes[static_cast<int>(sound)]; }

// A soft square: the odd partials of a brass-like tone.
double Brass(double hz, double t) { return (Sine(hz, t) + 0.3 * Sine(3 * hz, t) + 0.12 * Sine(5 * hz, t)) / 1.42; }
// A bell: the note and a faster-dying inharmonic partial.
double Bell(double hz, double t, double decay) {
  if (t < 0) return 0;
  return std::exp(-t / decay) * (Sine(hz, t) + 0.35 * std::exp(-t / (decay / 3)) * Sine(2.76 * hz, t)) / 1.35;
}

}  // namespace

double OneShotPlayer::Seconds(OneShot sound) { return RecipeOf(sound).seconds; }

void OneShotPlayer::Start(const OneShotRequest& request) {
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.on) {
      slot = &v;
      break;
    }
    if (v.length - v.at < slot->length - slot->at) slot = &v;
  }
  slot->on = true;
  slot->sound = request.sound;
  slot->strength = std::clamp(request.strength, 0.0f, 1.0f);
  slot->at = 0;
  slot->length = static_cast<uint32_t>(Seconds(request.sound) * sampleRate_);
}

void OneShotPlayer::Stop() {
  for (Voice& v : voices_) v.on = false;
}

bool OneShotPlayer::playing() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.on; });
}

float OneShotPlayer::Sample(Voice& v, double t) {
  const Recipe& recipe = RecipeOf(v.sound);
  double s = 0;
  switch (v.sound) {
    case OneShot::Click:
      // A tick: a short bright blip over a burst of noise.
      s = std::exp(-t / 0.0025) * (0.6 * Sine(2200, t) + 0.4 * noise_.Next());
      break;
    case OneShot::Knock:
      // A thud: a low tone falling from 115 Hz to 55 Hz (its phase, the integral of 55 + 60 e^(-t/0.03)),
      // with a crack of noise at its start.
      s = std::exp(-t / 0.07) * std::sin(kTwoPi * (55 * t + 60 * 0.03 * (1 - std::exp(-t / 0.03)))) * 0.8 +
          std::exp(-t / 0.008) * noise_.Next() * 0.4;
      break;
    case OneShot::Chime:
      // Two bells a sixth apart, the second a moment later.
      s = 0.6 * Bell(1318.51, t, 0.18) + 0.6 * Bell(1975.53, t - 0.09, 0.22);
      break;
    case OneShot::Fanfare: {
      // Three quick rising notes and a held top note that dies away.
      const int step = std::min(3, static_cast<int>(t / kFanfareStep));
      const double from = step * kFanfareStep, local = t - from;
      const double length = step < 3 ? kFanfareStep : recipe.seconds - from;
      const double envelope = step < 3 ? 1.0 : std::exp(-local / 0.35);
      s = Brass(kFanfareNotes[step], local) * envelope * Edges(local, length, 0.004, 0.012);
      break;
    }
  }
  return static_cast<float>(s * Edges(t, recipe.seconds) * recipe.loudness * v.strength);
}

void OneShotPlayer::Render(float* out, int frames) {
  for (Voice& v : voices_) {
    if (!v.on) continue;
    const int n = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(frames), v.length - v.at));
    for (int i = 0; i < n; ++i) out[i] += Sample(v, static_cast<double>(v.at + i) / sampleRate_);
    v.at += static_cast<uint32_t>(n);
    if (v.at >= v.length) v.on = false;
  }
}
