#pragma once
// RunWindow: the desktop player's entry (a WindowContract::WindowEntry), given by main when a display is
// present. It opens the PlayerWindow over the runner and plays the run in it: the script's
// commands as fast as the frames come, or, without a script, by hand in real time until the
// window closes. Returns the runner's exit code, or nothing when no window could be opened (the
// run then goes on headless). Prints the measured frame rates when the run ends.
#include <optional>
#include <vector>

#include "runner/Script.h"

namespace engine {
class Host;
}

class Runner;

std::optional<int> RunWindow(engine::Host& host, Runner& runner, const std::vector<ScriptCommand>* script);
