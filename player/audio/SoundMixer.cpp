#include "player/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the sum the buses get before the limiter: everything at once still has headroom.
constexpr float kMixLevel = 0.8f;

bool OnGameBus(OneShot sound) { return sound == OneShot::Knock; }

}  // namespace

SoundMixer::SoundMixer(int sampleRate)
    : sampleRate_(sampleRate),
      holdStep_(static_cast<float>(1 / (kHoldSeconds * sampleRate))),
      engine_(sampleRate),
      tyres_(sampleRate),
      music_(sampleRate),
      gameShots_(sampleRate),
      uiShots_(sampleRate),
      limiter_(sampleRate) {}

void SoundMixer::TakeRequests(bool gameHeld) {
  OneShotRequest request;
  while (requests_.Pop(request)) {
    OneShotPlayer& player = OnGameBus(request.sound) ? gameShots_ : uiShots_;
    if (OnGameBus(request.sound) && gameHeld) continue;
    player.Start(request);
  }
}

bool SoundMixer::Fade(float& gain, bool held) const {
  gain = held ? std::max(0.0f, gain - holdStep_) : std::min(1.0f, gain + holdStep_);
  return gain > 0;
}

void SoundMixer::Render(int16_t* out, int frames) {
  const SoundState state = params_.Load();
  const bool masterHeld = state.silent, gameHeld = state.silent || state.gamePaused;
  if (masterHeld && masterGain_ == 0) {
    // Held: exact silence, every voice stays where it is, and what was asked meanwhile is dropped.
    OneShotRequest dropped;
    while (requests_.Pop(dropped)) {
    }
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, int16_t{0});
    rendered_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_release);
    return;
  }
  TakeRequests(gameHeld);
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    std::fill(game_.begin(), game_.begin() + n, 0.0f);
    std::fill(ui_.begin(), ui_.begin() + n, 0.0f);
    // A bus that has faded out is not rendered at all: its voices hold their place.
    const bool gameHeard = !(gameHeld && gameGain_ == 0);
    if (gameHeard) {
      engine_.Render(game_.data(), n, state);
      tyres_.Render(game_.data(), n, state);
      music_.Render(game_.data(), n, state);
      gameShots_.Render(game_.data(), n);
    }
    uiShots_.Render(ui_.data(), n);
    int16_t* to = out + static_cast<size_t>(done) * kChannels;
    for (int i = 0; i < n; ++i) {
      float game = 0;
      if (gameHeard && Fade(gameGain_, gameHeld)) game = game_[i] * gameGain_;
      Fade(masterGain_, masterHeld);
      // A hold fades both buses out; coming back only the game's fades in (a one-shot starts from
      // nothing by itself, and the click of the press that ends a hold is heard whole).
      const float ui = ui_[i] * (masterHeld ? masterGain_ : 1.0f);
      const float mixed = limiter_.Process((game * masterGain_ + ui) * kMixLevel);
      const auto sample = static_cast<int16_t>(std::lround(std::clamp(mixed, -1.0f, 1.0f) * 32767));
      to[2 * i] = sample;
      to[2 * i + 1] = sample;
    }
    done += n;
  }
  if (masterGain_ == 0) uiShots_.Stop();  // a one-shot cut by a hold does not come back after it
  rendered_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_release);
}
