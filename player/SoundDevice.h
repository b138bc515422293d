#pragma once
// SoundDevice: the SDL audio device the window's sound plays on: 44,100 Hz, 16-bit stereo, a
// short buffer (512 frames, 12 ms). SDL converts to what the device takes. Its callback, on SDL's
// audio thread, only asks the mixer for samples. Opened by GameSounds when the window opens, closed
// with it; SDL's audio (and with it any sound library) is started here and nowhere else.
#include <cstdint>
#include <memory>

class SoundMixer;

class SoundDevice {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kBufferFrames = 512;

  // Starts SDL's audio and plays the mixer; nullptr when there is no device to play on (or it is
  // SDL's dummy driver), after one information line: the game then plays silently.
  static std::unique_ptr<SoundDevice> Open(SoundMixer& mixer);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

 private:
  SoundDevice() = default;
  static void Fill(void* mixer, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
};
