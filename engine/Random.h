#pragma once
// Random: the general-purpose pseudo-random generator. It starts from the system's entropy, its
// whole state filled from it (not one 32-bit word, which would allow only 2^32 device
// identifiers), so that identifiers differ between installations; the headless runner seeds it,
// so that its runs repeat. The entropy is drawn at the first number, not at construction: a run
// that seeds the generator (or draws nothing) never reads it.
#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  void Seed(uint64_t seed) {
    engine_.seed(seed);
    seeded_ = true;
  }
  // Integer in [min, maxExclusive); min when the range is empty. The distributions are written
  // out, not std::uniform_*_distribution, whose algorithms each C++ library chooses for itself: a
  // seeded run draws the same numbers with libstdc++ and with libc++ (the phone's), and the
  // engine, std::mt19937_64, is the same everywhere by definition.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // The lowest 2^64 mod span words would favour the low values: they are drawn again.
    const uint64_t threshold = (0 - span) % span;
    uint64_t word = Engine()();
    while (word < threshold) word = Engine()();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(word % span));
  }
  // [0, 1): the top 24 bits of a word, a float's whole precision.
  float Value() { return static_cast<float>(Engine()() >> 40) * 0x1p-24f; }

 private:
  std::mt19937_64& Engine() {
    if (!seeded_) {
      engine_ = FromEntropy();
      seeded_ = true;
    }
    return engine_;
  }

  // The whole state's worth of words in one read of the kernel's generator (the word-by-word
  // std::random_device, which may use the processor's slow instruction, only when that fails).
  static std::mt19937_64 FromEntropy() {
    std::array<std::random_device::result_type, std::mt19937_64::state_size * 2> words;
    const size_t bytes = sizeof words;
    if (getrandom(words.data(), bytes, 0) != static_cast<ssize_t>(bytes)) {
      std::random_device entropy;
      for (auto& word : words) word = entropy();
    }
    std::seed_seq sequence(words.begin(), words.end());
    return std::mt19937_64(sequence);
  }

  std::mt19937_64 engine_;
  bool seeded_ = false;
};

}  // namespace engine
