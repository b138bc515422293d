// bench_headless_runner: the drive executable without the desktop player: the same DriveApp::Run,
// headless only, linked without SDL, OpenGL and the font and image libraries the player pulls in.
// bench_process times its start-up beside drive's, to show what a runner that loads only what a
// headless run needs would gain.
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return DriveApp::Run(CommandLine::Parse(args));
}
