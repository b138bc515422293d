#pragma once
// GameSounds: what the window makes heard of the game. Once a frame (Update, after the host's
// frame) it reads the game and tells the mixer: the player's car (speed, throttle, the tyres'
// slip, its hits), the scene (the menu loop plays on the start and menu screens), the pause window
// (the game slowed to a hundredth: the game's sound holds), presses of buttons and toggles (a
// click each), rewards and the win (SoundCues: a chime, the fanfare), and when to fall silent: an
// ad over the whole screen (the splash, an interstitial, a rewarded video, as the Android side's
// screens learn them from the bridge's messages), the player's mute (SoundSetting), the app sent
// to the background or the window minimised. Reading and telling allocate nothing and never wait
// on the audio thread.
// Owned by the window for its life; it opens the sound device with it (a window without one plays
// silently) and closes it when the window closes.
#include <cstdint>
#include <memory>

#include "engine/Handle.h"
#include "player/SoundDevice.h"
#include "player/audio/SoundMixer.h"

namespace engine {
class Host;
class Vehicle;
}  // namespace engine
class AndroidScreens;
union SDL_Event;

class GameSounds {
 public:
  GameSounds();
  ~GameSounds();
  GameSounds(const GameSounds&) = delete;
  GameSounds& operator=(const GameSounds&) = delete;

  void Update(engine::Host& host, const AndroidScreens& screens);

  const SoundMixer& mixer() const { return mixer_; }
  bool playing() const { return device_ != nullptr; }  // false: no device, the game is silent
  const SoundState& state() const { return state_; }   // what the last Update told the mixer

 private:
  static int WatchEvent(void* self, SDL_Event* event);
  void PlayNew(uint64_t& seen, uint64_t now, OneShot sound, float strength = 1);

  SoundMixer mixer_{SoundDevice::kSampleRate};
  std::unique_ptr<SoundDevice> device_;
  SoundState state_;
  bool background_ = false;
  engine::Ref<engine::Vehicle> car_;
  int searchIn_ = 0;  // frames until the next look for a car
  uint64_t presses_ = 0, rewards_ = 0, wins_ = 0, impacts_ = 0;
  uint64_t lastKnockFrame_ = 0;
};
