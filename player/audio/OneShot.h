#pragma once
// OneShot: the short sounds the game triggers, and the request to play one (a value in SoundMixer's
// ring from the main thread to the audio thread).
#include <cstdint>

enum class OneShot : uint8_t {
  Click,    // a button or toggle pressed
  Knock,    // the car hit something; louder for a harder hit
  Chime,    // a reward granted
  Fanfare,  // the level won
};

struct OneShotRequest {
  OneShot sound = OneShot::Click;
  float strength = 1;  // 0..1, the loudness of this one
};
