#pragma once
// WindowContract: what the drive executable and the desktop player's module (libdrive_window.so)
// agree on: the name of the one entry the module exports, the window function that entry gives,
// and whether there is a display to open a window on. The executable's loader (app/WindowModule)
// looks the entry up; the player (player/WindowModuleEntry) defines it.
#include <optional>
#include <vector>

namespace engine {
class Host;
}  // namespace engine

class Runner;
struct ScriptCommand;

class WindowContract {
 public:
  // The desktop player, given by main when a display is present: it plays the run in a window
  // (the script's commands, or until the window closes when script is null) and returns the exit
  // code, or nothing when no window could be opened; the run then goes on headless.
  using WindowEntry = std::optional<int> (*)(engine::Host& host, Runner& runner,
                                             const std::vector<ScriptCommand>* script);

  // The name of the entry the module exports: WindowEntry (*)().
  static constexpr const char* kEntrySymbol = "DriveWindowEntry";

  // A display to open a window on (X11 or Wayland).
  static bool DisplayAvailable();
};
