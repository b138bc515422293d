#pragma once
// LayoutWalk: one walk of the game (a runner script whose screenshot lines name the screens to
// check, and its settings) played in the window at one shape; at each screenshot line the
// frame goes through the LayoutCheck instead of (or, with a shots folder, as well as) into a
// PNG, and, with a live resize shape, once more with the window resized to it while the game
// runs (then back). Made by drive-layout for each walk and shape; plays inside Run and keeps what it found.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "player/LayoutCheck.h"

struct Shape {
  int width = 0;
  int height = 0;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct ScreenFaults {
  std::string screen;  // the screenshot line's file name without its extension
  std::vector<LayoutFault> faults;
};

struct WalkResult {
  int exitCode = 0;   // the runner's (0: the walk played to its end)
  std::string error;  // why the walk could not be played (no window, wrong size)
  std::vector<ScreenFaults> screens;
};

class LayoutWalk {
 public:
  // script: the walk; settings: merged over the shipped ones (may be empty); work: a folder for
  // the walk's store and trace; shots: where PNGs of the checked screens go (empty: none);
  // resize: the shape each screen is checked at once more, resized live.
  static WalkResult Run(const std::filesystem::path& script, const std::optional<std::filesystem::path>& settings,
                        Shape shape, const std::filesystem::path& work, const std::filesystem::path& shots,
                        std::optional<Shape> resize = std::nullopt);
};
