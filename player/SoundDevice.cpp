/*
 * Starts SDL's audio subsystem, opens one playback device and lets SDL pull samples from the mixer
 * through a callback; a failure after the start shuts the subsystem down again and returns
 * nullptr.
 */
#include "player/SoundDevice.h"

#include <SDL2/SDL.h>

#include <string>
#include <string_view>

#include "engine/Log.h"
#include "player/audio/SoundMixer.h"

namespace {

void SaySilent(std::string_view why) { engine::Log::Info("sound: " + std::string(why) + "; the game plays silently"); }

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::Open(SoundMixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SaySilent(std::string("no audio (") + SDL_GetError() + ")");
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string_view(driver) == "dummy") {
    SaySilent("the audio driver is SDL's dummy");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = SoundMixer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &SoundDevice::Fill;
  // SDL keeps this bare pointer for the callback, so the mixer must outlive the device.
  want.userdata = &mixer;
  // The final 0 allows no changes to the format, so Fill can count on what want asks for.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SaySilent(std::string("no audio device (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SoundDevice> device(new SoundDevice);
  device->device_ = id;
  // A device opens paused; Fill is called from here on.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SoundDevice::~SoundDevice() {
  SDL_CloseAudioDevice(device_);  // waits for a callback that is running to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::Fill(void* mixer, uint8_t* stream, int bytes) {
  // A frame holds one sample per channel: 2048 bytes of 16-bit stereo are 2048 / 4 = 512 frames.
  static_cast<SoundMixer*>(mixer)->Render(reinterpret_cast<int16_t*>(stream),
                                          bytes / static_cast<int>(SoundMixer::kChannels * sizeof(int16_t)));
}
