#pragma once
// VehicleInput: what the player (keyboard, or the runner's drive/autopilot verbs) asks of the
// vehicle this frame. Process-wide, cleared by every new host; the level's vehicle reads it every
// frame.
#include "engine/ProcessState.h"

namespace engine {

struct VehicleInput {
  static inline float throttle = 0;  // -1 (reverse/brake) .. 1
  static inline float steer = 0;     // -1 left .. 1 right
  static inline bool autopilot = false;
  static inline bool resetRequested = false;
  static void Clear() {
    throttle = 0;
    steer = 0;
    autopilot = false;
    resetRequested = false;
  }
  static inline const bool resetRegistered_ = ProcessState::RegisterReset(&Clear);
};

}  // namespace engine
