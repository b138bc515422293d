/*
 * Looks for a display through environment variables alone; an empty one counts as unset.
 */
#include "runner/WindowContract.h"

#include <cstdlib>

bool WindowContract::DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}
