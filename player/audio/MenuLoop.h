#pragma once
// MenuLoop: the quiet music of the start and menu screens, a four-chord arpeggio over a soft bass
// that loops every 4.8 s. It fades in when asked to play and out when not; held, it keeps its place.
// Started again after it has faded out, it begins at its first note. Owned by SoundMixer, rendered
// on the audio thread.
#include <cstdint>

#include "player/audio/SoundState.h"

class MenuLoop {
 public:
  static constexpr double kStepSeconds = 0.3;
  static constexpr int kSteps = 16;

  explicit MenuLoop(int sampleRate);
  void Render(float* out, int frames, const SoundState& s);
  double seconds() const;  // where in the loop it is

 private:
  float Sample(uint64_t at) const;

  int sampleRate_;
  uint64_t at_ = 0;  // samples into the loop
  uint64_t length_;
  float gain_ = 0, gainStep_;
};
