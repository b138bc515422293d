#pragma once
// Vessa_Debug: the ad framework's small debug utility, information-level logs behind one
// process-wide switch (on for the life of the process unless a caller turns it off). Called by the
// ad framework, the bridge and the vendor components.
#include <string_view>

#include "engine/Log.h"

namespace Vessa {

class Vessa_Debug {
 public:
  static inline bool ShowVessa_Debug = true;
  static void Log(std::string_view message) {
    if (ShowVessa_Debug) engine::Log::Info(message);
  }
};

}  // namespace Vessa
