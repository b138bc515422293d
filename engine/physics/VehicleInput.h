#pragma once
// VehicleInput: what the player (keyboard, the on-screen driving controls, or the runner's
// drive/autopilot verbs) asks of the vehicle this frame. Process-wide, cleared by every new
// host; the level's vehicle reads it every frame.
//
// Each source of held controls (the keys, the touch controls) tells what it holds whenever that
// changes; throttle and steer then become the sum of what every source holds, so a thumb on the
// accelerator and a key for the steering drive together, and the script's drive verb (which
// sets throttle and steer directly) holds until a key or a control changes.
#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/ProcessState.h"

namespace engine {

// What one source of held controls asks for: throttle and steer, -1..1.
struct HeldControls {
  float throttle = 0;
  float steer = 0;
};

struct VehicleInput {
  enum class Source { Keys, Touch };
  using Held = HeldControls;

  static inline float throttle = 0;  // -1 (reverse/brake) .. 1
  static inline float steer = 0;     // -1 left .. 1 right: where the wheel is to go (it eases there)
  static inline bool autopilot = false;
  static inline bool resetRequested = false;
  static inline std::array<Held, 2> held{};

  static void Hold(Source source, float heldThrottle, float heldSteer) {
    held[static_cast<size_t>(source)] = {heldThrottle, heldSteer};
    float t = 0, s = 0;
    for (const Held& h : held) {
      t += h.throttle;
      s += h.steer;
    }
    throttle = std::clamp(t, -1.0f, 1.0f);
    steer = std::clamp(s, -1.0f, 1.0f);
  }
  static void Clear() {
    throttle = 0;
    steer = 0;
    autopilot = false;
    resetRequested = false;
    held = {};
  }
  static inline const bool resetRegistered_ = ProcessState::RegisterReset(&Clear);
};

}  // namespace engine
