// The drive executable: the desktop player and the headless runner. The player's window is a
// module, loaded only when a window is to open.
#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "app/WindowModule.h"
#include "runner/RunStop.h"
#include "runner/Runner.h"
#include "runner/WindowContract.h"

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) makes a write fail, which the store and the trace report,
  // instead of killing the game with its progress unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  RunStop::Install();
  // Nothing is meant to throw this far; a lack of memory may. Caught here the run's objects are
  // unwound, so the store's last commit still runs, instead of an abort that loses it.
  try {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    CommandLine options = CommandLine::Parse(args);
    // A window when there is a display to put it on, unless --headless asks for none.
    if (!options.headless && !options.help && !options.error && WindowContract::DisplayAvailable())
      if (DriveApp::WindowEntry window = WindowModule::Load()) return DriveApp::Run(options, window);
    return DriveApp::Run(options);
  } catch (const std::exception& error) {
    std::cerr << "drive: the run ended on an error it could not go on from (" << error.what() << ")\n";
  } catch (...) {
    std::cerr << "drive: the run ended on an error it could not go on from\n";
  }
  return Runner::kExitNotSaved;
}
