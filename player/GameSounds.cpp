#include "player/GameSounds.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "core/ScenarioEnum.h"
#include "core/SoundCues.h"
#include "engine/Host.h"
#include "engine/physics/Vehicle.h"
#include "engine/ui/Button.h"
#include "player/AndroidScreens.h"
#include "ui/SoundSetting.h"

namespace {

// Without a car, a look for one every half second: a scene's car is heard a moment after it loads.
constexpr int kSearchEveryFrames = 30;
// More presses (or hits) than this in one frame are one burst: the first few are enough to hear.
constexpr uint64_t kMostPerFrame = 4;
// A car that scrapes along a wall hits it on many steps: one knock at most this often.
constexpr uint64_t kKnockEveryFrames = 8;
// The speed change of a hit that knocks at full loudness (m/s); softer hits knock softer.
constexpr float kLoudestHit = 8;

}  // namespace

GameSounds::GameSounds()
    : presses_(engine::Button::presses()),
      rewards_(SoundCues::count(SoundCue::Reward)),
      wins_(SoundCues::count(SoundCue::Win)) {
  device_ = SoundDevice::Open(mixer_);
  SDL_AddEventWatch(&GameSounds::WatchEvent, this);
}

GameSounds::~GameSounds() {
  SDL_DelEventWatch(&GameSounds::WatchEvent, this);
  device_.reset();
}

int GameSounds::WatchEvent(void* self, SDL_Event* event) {
  auto* sounds = static_cast<GameSounds*>(self);
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND: sounds->background_ = true; break;
    case SDL_APP_DIDENTERFOREGROUND: sounds->background_ = false; break;
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_MINIMIZED) sounds->background_ = true;
      if (event->window.event == SDL_WINDOWEVENT_RESTORED) sounds->background_ = false;
      break;
    default: break;
  }
  return 1;
}

void GameSounds::PlayNew(uint64_t& seen, uint64_t now, OneShot sound, float strength) {
  for (uint64_t n = std::min(now - seen, kMostPerFrame); n > 0; --n) mixer_.Play(sound, strength);
  seen = now;
}

void GameSounds::Update(engine::Host& host, const AndroidScreens& screens) {
  engine::Vehicle* car = car_.get();
  if (!car && --searchIn_ <= 0) {
    searchIn_ = kSearchEveryFrames;
    car_ = car = host.world.FindFirst<engine::Vehicle>();
    if (car) impacts_ = car->impacts();
  }
  SoundState s;
  if (car) {
    s.engineOn = true;
    s.speed = std::fabs(car->forwardSpeed());
    s.throttle = std::fabs(car->throttle());
    s.slip = car->wheelSlip();
  }
  const int scene = host.world.currentSceneIndex();
  s.music = !car && (scene == SceneIndex(ScenarioEnum::Default) || scene == SceneIndex(ScenarioEnum::Menu));
  s.gamePaused = host.clock.timeScale() < 1;
  s.silent = !SoundSetting::Enabled() || background_ || screens.splashShown() || screens.interstitialShown() ||
             screens.videoShown();
  state_ = s;
  mixer_.Publish(s);

  PlayNew(presses_, engine::Button::presses(), OneShot::Click);
  PlayNew(rewards_, SoundCues::count(SoundCue::Reward), OneShot::Chime);
  PlayNew(wins_, SoundCues::count(SoundCue::Win), OneShot::Fanfare);
  if (car && car->impacts() != impacts_) {
    const uint64_t frame = host.clock.frameCount();
    if (frame - lastKnockFrame_ >= kKnockEveryFrames) {
      mixer_.Play(OneShot::Knock, std::clamp(car->lastImpactSpeed() / kLoudestHit, 0.2f, 1.0f));
      lastKnockFrame_ = frame;
    }
    impacts_ = car->impacts();
  }
}
