#pragma once
// DriveApp: one run of the drive executable. It reads the settings and the script, opens the
// preference store in the data directory, sets up the trace (or the console log), the host, the
// Android side and the game's content, loads the start scene and hands the frames to the Runner.
// Called by main; everything it makes lives for the call.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "runner/Script.h"
#include "runner/WindowContract.h"

namespace engine {
class Host;
}  // namespace engine

class Runner;

class DriveApp {
 public:
  // The desktop player, given by main when a display is present (see WindowContract).
  using WindowEntry = WindowContract::WindowEntry;

  // The process's exit code (see Runner).
  static int Run(const CommandLine& options, WindowEntry window = nullptr);

  // $DRIVE_ASSETS, else <executable>/../../assets, else the source tree's assets/.
  static std::filesystem::path FindAssets();
  // $XDG_DATA_HOME/drive, else ~/.local/share/drive, else kNoHomeDataDir (which Run says).
  static std::filesystem::path DefaultDataDir();
  // An error when the script or the trace names a file of the preference store in dataDir, or an
  // output names any SQLite database or a file another process holds locked.
  static std::optional<std::string> CheckOutputPaths(const CommandLine& options, const std::filesystem::path& dataDir);
  // Removes the preference store (and its SQLite side files) in dataDir.
  static void DeleteStore(const std::filesystem::path& dataDir);

  static constexpr const char* kStoreFile = "prefs.sqlite";
  static constexpr const char* kNoHomeDataDir = "drive-data";  // in the working folder
  static constexpr double kDemoSeconds = 20;
};
