// The drive executable: the desktop player and the headless runner.
#include <csignal>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#if DRIVE_HAS_PLAYER
#include "player/PlayerWindow.h"
#include "player/RunWindow.h"
#endif

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) makes a write fail, which the store and the trace report,
  // instead of killing the game with its progress unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine options = CommandLine::Parse(args);
#if DRIVE_HAS_PLAYER
  // A window when there is a display to put it on, unless --headless asks for none.
  if (!options.headless && PlayerWindow::DisplayAvailable()) return DriveApp::Run(options, RunWindow);
#endif
  return DriveApp::Run(options);
}
