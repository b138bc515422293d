#include "engine/ProcessState.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// A function-local static, so that registrations from any translation unit's static
// initialisation find it made.
std::vector<ProcessState::Reset>& Resets() {
  static std::vector<ProcessState::Reset> resets;
  return resets;
}

}  // namespace

bool ProcessState::RegisterReset(Reset reset) {
  std::vector<Reset>& resets = Resets();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
  return true;
}

void ProcessState::ResetAll() {
  for (Reset reset : Resets()) reset();
}

}  // namespace engine
