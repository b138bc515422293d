#pragma once
// Measurements of recorded sound for the tests: loudness, peaks, a tone's strength at one
// frequency (Goertzel) and the fundamental of a note (normalised autocorrelation). Samples are
// floats in -1..1, mono.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace audio_test {

inline constexpr double kTwoPi = 6.283185307179586;

// The left channel of interleaved 16-bit stereo.
inline std::vector<float> LeftChannel(std::span<const int16_t> stereo) {
  std::vector<float> mono(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = stereo[2 * i] / 32768.0f;
  return mono;
}

// A raw recording of SDL's disk driver: interleaved 16-bit stereo in the machine's order.
inline std::vector<int16_t> ReadRaw(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

inline double Rms(std::span<const float> x) {
  if (x.empty()) return 0;
  double sum = 0;
  for (float v : x) sum += double{v} * v;
  return std::sqrt(sum / x.size());
}

inline float Peak(std::span<const float> x) {
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

// The largest step between neighbouring samples: high for a click, low for a low note.
inline float Sharpest(std::span<const float> x) {
  float sharpest = 0;
  for (size_t i = 1; i < x.size(); ++i) sharpest = std::max(sharpest, std::fabs(x[i] - x[i - 1]));
  return sharpest;
}

// The amplitude of the sine at `hz` in x (Goertzel, under a Hann window).
inline double ToneAmplitude(std::span<const float> x, int rate, double hz) {
  if (x.size() < 2) return 0;
  const double w = kTwoPi * hz / rate, coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0, windowSum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double hann = 0.5 - 0.5 * std::cos(kTwoPi * i / (x.size() - 1));
    windowSum += hann;
    const double s = x[i] * hann + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / windowSum;
}

// The fundamental of the note in x, between minHz and maxHz: the shortest lag whose normalised
// autocorrelation peaks near the best one (so a note is not taken an octave low), refined between
// neighbouring lags. None when nothing in x repeats well enough to be a note.
inline std::optional<double> Fundamental(std::span<const float> x, int rate, double minHz, double maxHz) {
  const int shortest = static_cast<int>(rate / maxHz), longest = static_cast<int>(rate / minHz) + 1;
  if (static_cast<int>(x.size()) < 2 * longest) return std::nullopt;
  const int n = static_cast<int>(x.size()) - longest - 1;  // x[i + lag] for lags up to longest + 1
  std::vector<double> r(longest + 2, 0);
  double best = 0;
  for (int lag = shortest; lag <= longest + 1; ++lag) {
    double cross = 0, a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
      cross += double{x[i]} * x[i + lag];
      a += double{x[i]} * x[i];
      b += double{x[i + lag]} * x[i + lag];
    }
    r[lag] = a > 0 && b > 0 ? cross / std::sqrt(a * b) : 0;
    if (lag <= longest) best = std::max(best, r[lag]);
  }
  if (best < 0.5) return std::nullopt;
  for (int lag = shortest + 1; lag <= longest; ++lag) {
    if (r[lag] < 0.9 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
    const double left = r[lag - 1], mid = r[lag], right = r[lag + 1];
    const double denominator = left - 2 * mid + right;
    const double shift = denominator != 0 ? 0.5 * (left - right) / denominator : 0;
    return rate / (lag + shift);
  }
  return std::nullopt;
}

}  // namespace audio_test
