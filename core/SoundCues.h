#pragma once
// SoundCues: the moments of the game that the player should hear and that no scene state shows
// afterwards (a reward granted, the level won). Game code raises them where they happen; the
// window's sound reads the counters once a frame and plays what is new. Process-wide counters that
// only grow, so a reader keeps the last values it saw; headless nothing reads them. Main thread.
#include <array>
#include <cstddef>
#include <cstdint>

enum class SoundCue : uint8_t { Reward, Win };

class SoundCues {
 public:
  static constexpr size_t kCount = 2;
  static void Raise(SoundCue cue) { ++counts_[static_cast<size_t>(cue)]; }
  static uint64_t count(SoundCue cue) { return counts_[static_cast<size_t>(cue)]; }

 private:
  static inline std::array<uint64_t, kCount> counts_{};
};
