#pragma once
// OneShotPlayer: plays the one-shot sounds (click, knock, chime, fanfare), several at once, each
// made in code from its own little recipe. A fixed set of voices: a sound started when all are busy
// takes the place of the one nearest its end. Owned by SoundMixer, used on the audio thread.
#include <array>
#include <cstdint>

#include "player/audio/Dsp.h"
#include "player/audio/OneShot.h"

class OneShotPlayer {
 public:
  static constexpr int kVoices = 8;
  // The notes of the fanfare, in Hz, and how long each of the first three lasts (the last rings on).
  static constexpr std::array<double, 4> kFanfareNotes = {523.25, 659.26, 783.99, 1046.50};
  static constexpr double kFanfareStep = 0.13;

  explicit OneShotPlayer(int sampleRate) : sampleRate_(sampleRate) {}

  static double Seconds(OneShot sound);  // how long the sound lasts
  void Start(const OneShotRequest& request);
  void Stop();  // every voice ends at once
  // Adds `frames` mono samples of every voice that plays to `out`.
  void Render(float* out, int frames);
  bool playing() const;

 private:
  struct Voice {
    bool on = false;
    OneShot sound = OneShot::Click;
    float strength = 1;
    uint32_t at = 0;      // samples played
    uint32_t length = 0;  // samples in all
  };
  float Sample(Voice& voice, double t);

  int sampleRate_;
  std::array<Voice, kVoices> voices_{};
  dsp::Noise noise_;
};
