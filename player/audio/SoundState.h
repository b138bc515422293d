#pragma once
// SoundState: what the game asks of the sound at one moment, as plain values: the car's engine
// and tyres, whether the menu loop plays, and the two holds. Written by the window's GameSounds
// once a frame into SoundParams, read back by the audio thread at the start of each buffer.
struct SoundState {
  float speed = 0;        // the car's speed, m/s, not signed
  float throttle = 0;     // how hard the engine works, 0..1 (reversing counts)
  float slip = 0;         // how much the tyres slide, 0..1
  bool engineOn = false;  // a car is there to be heard
  bool music = false;     // the menu loop plays
  // The game's own sound (engine, tyres, hits, music) holds where it is and resumes after: the
  // pause window is up. The buttons still click.
  bool gamePaused = false;
  // Everything holds and the output is exact silence: a full-screen ad, the mute setting, the app
  // sent to the background.
  bool silent = false;
};
