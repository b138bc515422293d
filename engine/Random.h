#pragma once
// Random: the general-purpose pseudo-random generator. It starts from the system's entropy, its
// whole state filled from it (not one 32-bit word, which would allow only 2^32 device
// identifiers), so that identifiers differ between installations; the headless runner seeds it,
// so that its runs repeat.
#include <array>
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
  }
  float Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(engine_); }  // [0, 1)

 private:
  static std::mt19937_64 FromEntropy() {
    std::random_device entropy;
    std::array<std::random_device::result_type, std::mt19937_64::state_size * 2> words;
    for (auto& word : words) word = entropy();
    std::seed_seq sequence(words.begin(), words.end());
    return std::mt19937_64(sequence);
  }

  std::mt19937_64 engine_ = FromEntropy();
};

}  // namespace engine
