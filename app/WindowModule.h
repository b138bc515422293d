#pragma once
// WindowModule: the desktop player as a module (libdrive_window.so, beside the drive executable),
// loaded by main only when a run is to open a window. A headless run never loads it, so it maps
// none of the display, GL, X11 and audio libraries the player needs. The module, once loaded,
// stays for the life of the process.
#include <string_view>

#include "runner/WindowContract.h"

class WindowModule {
 public:
  static constexpr std::string_view kFileName = "libdrive_window.so";
  // The player's window entry, or null: no module beside the executable (a build without the
  // player), or one that cannot be loaded (its reason on standard error).
  static WindowContract::WindowEntry Load();
};
