#pragma once
// dsp: the few signal helpers the voices share. Plain functions and values, no state of their own
// beyond what a caller keeps; real-time safe (no allocation, no lock).
#include <cmath>
#include <cstdint>

namespace dsp {

inline constexpr double kTwoPi = 6.283185307179586;

// The share of the way a one-pole smoother moves towards its target in one sample, for a time
// constant of `seconds`.
inline float SmoothingStep(double seconds, int sampleRate) {
  return static_cast<float>(1 - std::exp(-1.0 / (seconds * sampleRate)));
}

// White noise in -1..1 from a 32-bit xorshift: the same sequence on every machine.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
  }
};

// A phase in cycles, kept in 0..1 so that a long note does not lose precision.
inline double Advance(double phase, double cycles) {
  phase += cycles;
  return phase - std::floor(phase);
}

}  // namespace dsp
