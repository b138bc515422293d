#pragma once
// EngineNote: the car's engine, a harmonic note whose pitch follows the speed (no gears, so the
// note always rises with it) and the throttle, and whose loudness follows both. Pitch and loudness
// glide to what they are asked, so a frame's step never clicks. Owned by SoundMixer, rendered on
// the audio thread.
#include "player/audio/SoundState.h"

class EngineNote {
 public:
  explicit EngineNote(int sampleRate);

  // The fundamental in Hz and the loudness (0..1 of full scale) that a state asks for.
  static float Pitch(float speed, float throttle);
  static float Loudness(const SoundState& s);

  // Adds `frames` mono samples to `out`.
  void Render(float* out, int frames, const SoundState& s);

 private:
  int sampleRate_;
  float pitchStep_, loudnessStep_;
  float pitch_ = 0, loudness_ = 0;
  double phase_ = 0;
};
