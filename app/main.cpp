// The drive executable: the desktop player and the headless runner. The player's window is a
// module, loaded only when a window is to open.
#include <csignal>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "app/WindowModule.h"

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) makes a write fail, which the store and the trace report,
  // instead of killing the game with its progress unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine options = CommandLine::Parse(args);
  // A window when there is a display to put it on, unless --headless asks for none.
  if (!options.headless && !options.help && !options.error && WindowModule::DisplayAvailable())
    if (DriveApp::WindowEntry window = WindowModule::Load()) return DriveApp::Run(options, window);
  return DriveApp::Run(options);
}
