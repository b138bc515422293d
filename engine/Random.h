#pragma once
// Random: the general-purpose pseudo-random generator. It starts from the system's entropy, so
// that device identifiers differ between installations; the headless runner seeds it, so that
// its runs repeat.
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
  std::mt19937_64 engine_{std::random_device{}()};
};

}  // namespace engine
