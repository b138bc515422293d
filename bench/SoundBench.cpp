// The window's mixer rendering one device buffer (512 frames) with everything playing: the cost
// on the audio thread, and that it allocates nothing there.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/CountingAllocator.h"
#include "player/audio/SoundMixer.h"

namespace {

void BM_SoundMixerRenderBuffer(benchmark::State& state) {
  SoundMixer mixer(44100);
  SoundState loud;
  loud.engineOn = true;
  loud.speed = 20;
  loud.throttle = 1;
  loud.slip = 1;
  loud.music = true;
  mixer.Publish(loud);
  std::array<int16_t, 512 * SoundMixer::kChannels> buffer{};
  bench::CountingAllocator::Reset();
  int64_t n = 0;
  {
    bench::CountAllocations counting;
    for (auto _ : state) {
      if (n++ % 32 == 0) mixer.Play(OneShot::Fanfare);  // about one a third of a second
      if (n % 8 == 0) mixer.Play(OneShot::Click);
      mixer.Render(buffer.data(), 512);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.counters["allocs_per_op"] = static_cast<double>(bench::CountingAllocator::count()) /
                                    static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SoundMixerRenderBuffer);

}  // namespace
