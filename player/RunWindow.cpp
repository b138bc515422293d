#include "player/RunWindow.h"

#include <cstdint>
#include <iostream>
#include <limits>

#include "player/PlayerWindow.h"
#include "runner/Runner.h"

std::optional<int> RunWindow(engine::Host& host, Runner& runner, const std::vector<ScriptCommand>* script) {
  std::string error;
  PlayerWindow::OpenFailure failure = PlayerWindow::OpenFailure::Other;
  std::unique_ptr<PlayerWindow> window = PlayerWindow::Open(host, error, &failure);
  if (!window && failure == PlayerWindow::OpenFailure::NoGlesContext) {
    // A display that cannot give the renderer its API: said, and the run ends.
    std::cerr << "drive: cannot open a window: " << error << '\n';
    return Runner::kExitScriptError;
  }
  if (!window) {
    std::cerr << "drive: cannot open a window (" << error << "); playing headless\n";
    return std::nullopt;
  }
  runner.SetFrameObserver(window.get());
  int exitCode = Runner::kExitOk;
  if (script) {
    // A script's run repeats: the pointer of the desktop (a virtual display leaves it over the
    // window) hovers and presses nothing; the script's taps do.
    window->FollowRealPointer(false);
    runner.SetRealtime(false);
    exitCode = runner.Run(*script);
  } else {
    // By hand: one wait that the window's closing (or the game's quitting) ends.
    ScriptCommand untilClosed;
    untilClosed.verb = ScriptVerb::Wait;
    untilClosed.text = "wait until the window closes";
    untilClosed.frames = std::numeric_limits<int64_t>::max();
    window->SetInteractive(true);
    runner.SetRealtime(true);
    exitCode = runner.Run({untilClosed});
  }
  runner.SetFrameObserver(nullptr);
  std::cout << "drive: frame rate: " << window->FrameRateReport() << '\n';
  return exitCode;
}
