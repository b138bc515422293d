#pragma once
// The framework's small debug utility: information-level logs behind one process-wide switch.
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
