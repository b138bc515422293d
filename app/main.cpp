// The drive executable: the desktop player and the headless runner. The player's window is a
// module, loaded only when a window is to open.
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "app/WindowModule.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandLine options = CommandLine::Parse(args);
  // A window when there is a display to put it on, unless --headless asks for none.
  if (!options.headless && !options.help && !options.error && WindowModule::DisplayAvailable())
    if (DriveApp::WindowEntry window = WindowModule::Load()) return DriveApp::Run(options, window);
  return DriveApp::Run(options);
}
