#pragma once
// SoundMixer: the window's whole sound, rendered into 16-bit stereo buffers. The main thread tells
// it what the game is doing (Publish, once a frame) and which one-shots to play (Play); the audio
// thread asks it for samples (Render). Between the two there is only a lock-free parameter block
// and a lock-free ring; Render never allocates, never locks and never waits, and the main thread
// never waits on the audio.
//
// Two buses: the game's (engine, tyres, knocks, the menu loop), held while the game is paused,
// and the interface's (clicks, chimes, the fanfare). Both are held, and the output is exact zeros,
// while the state is silent. A hold fades out over a few milliseconds and then stops the voices
// where they are; one-shots asked for while their bus is held are dropped, not saved for later.
// The sum passes a limiter that keeps every sample under -1 dBFS.
//
// Owned by GameSounds for the window's life; plain C++, so its tests render without a device.
#include <array>
#include <atomic>
#include <cstdint>

#include "player/audio/EngineNote.h"
#include "player/audio/Limiter.h"
#include "player/audio/MenuLoop.h"
#include "player/audio/OneShot.h"
#include "player/audio/OneShotPlayer.h"
#include "player/audio/SoundParams.h"
#include "player/audio/SpscRing.h"
#include "player/audio/TyreSqueal.h"

class SoundMixer {
 public:
  static constexpr int kChannels = 2;
  static constexpr double kHoldSeconds = 0.005;  // the fade of a hold

  explicit SoundMixer(int sampleRate);

  // Main thread.
  void Publish(const SoundState& state) { params_.Store(state); }
  bool Play(OneShot sound, float strength = 1) { return requests_.Push({sound, strength}); }

  // Audio thread: `frames` frames of interleaved stereo.
  void Render(int16_t* out, int frames);

  // Any thread: the frames rendered so far (the position in a recording of the output).
  uint64_t renderedFrames() const { return rendered_.load(std::memory_order_acquire); }
  int sampleRate() const { return sampleRate_; }

 private:
  static constexpr int kBlock = 256;
  void TakeRequests(bool gameHeld);
  // Moves a hold's gain one sample towards its target; true while the bus is heard.
  bool Fade(float& gain, bool held) const;

  int sampleRate_;
  float holdStep_;
  SoundParams params_;
  SpscRing<OneShotRequest, 64> requests_;
  EngineNote engine_;
  TyreSqueal tyres_;
  MenuLoop music_;
  OneShotPlayer gameShots_, uiShots_;
  Limiter limiter_;
  float gameGain_ = 1, masterGain_ = 1;
  std::array<float, kBlock> game_{}, ui_{};
  std::atomic<uint64_t> rendered_{0};
};
