#pragma once
// Vessa_Debug: the ad framework's small debug utility, information-level logs behind one
// process-wide switch (on for the life of the process unless a caller turns it off; every new host
// turns it on again). Called by the ad framework, the bridge and the vendor components.
#include <string_view>

#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace Vessa {

class Vessa_Debug {
 public:
  static inline bool ShowVessa_Debug = true;
  static void Log(std::string_view message) {
    if (ShowVessa_Debug) engine::Log::Info(message);
  }

 private:
  static void ResetForTests() { ShowVessa_Debug = true; }
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};

}  // namespace Vessa
