#pragma once
// TyreSqueal: the tyres sliding, a wavering high tone over hiss that swells with the slip and is
// not heard from a car that barely moves. Owned by SoundMixer, rendered on the audio thread.
#include "player/audio/Dsp.h"
#include "player/audio/SoundState.h"

class TyreSqueal {
 public:
  explicit TyreSqueal(int sampleRate);
  static float Loudness(const SoundState& s);
  void Render(float* out, int frames, const SoundState& s);

 private:
  int sampleRate_;
  float loudnessStep_;
  float loudness_ = 0;
  double tone_ = 0, waver_ = 0;
  dsp::Noise noise_;
  float low_ = 0, band_ = 0;  // the hiss's two one-pole filters
};
