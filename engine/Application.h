#pragma once
// Application: process-level state the game may ask for or end. The quit request is reset by
// every new host (ProcessState).
#include "engine/ProcessState.h"

namespace engine {

class Application {
 public:
  static inline bool isPlaying = true;  // playing the game, not showing a scene in an editor
  static void Quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  static void ResetQuit() { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
  static inline const bool resetRegistered_ = ProcessState::RegisterReset(&ResetQuit);
};

}  // namespace engine
