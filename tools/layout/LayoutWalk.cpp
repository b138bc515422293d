#include "LayoutWalk.h"

#include "app/DriveApp.h"
#include "app/Runner.h"
#include "content/ResetGameState.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/UiDrawList.h"
#include "player/PlayerWindow.h"

namespace {

// What the window entry of DriveApp needs and fills; one walk at a time.
struct Walk {
  Shape shape;
  std::filesystem::path shots;
  std::string prefix;  // of the PNG names
  WalkResult* result = nullptr;
};
Walk* gWalk = nullptr;

// Lets the game run without drawing every frame (the Android side's screens still count down), and
// checks the frame at each screenshot line.
class CheckingObserver : public Runner::FrameObserver {
 public:
  CheckingObserver(PlayerWindow& window, engine::Host& host, Walk& walk) : window_(window), host_(host), walk_(walk) {}

  void AfterFrame() override { window_.androidScreens().Update(host_.clock.unscaledDeltaTime()); }
  engine::PointerOverlay* PointerOverlay() override { return window_.PointerOverlay(); }
  KeyControls* Keys() override { return window_.Keys(); }

  bool Screenshot(const std::filesystem::path& file, std::string& error) override {
    const int w = window_.width(), h = window_.height();
    ui_.Build(host_.world);
    auto overlays = LayoutCheck::OverlaysOf(window_.androidScreens(), w, h);
    ScreenFaults screen{file.stem().string(), LayoutCheck::Check(ui_, overlays, window_.texts(), w, h)};
    walk_.result->screens.push_back(std::move(screen));
    if (walk_.shots.empty()) return true;
    return window_.Screenshot(walk_.shots / (walk_.prefix + file.stem().string() + ".png"), error);
  }

 private:
  PlayerWindow& window_;
  engine::Host& host_;
  Walk& walk_;
  engine::UiDrawList ui_;
};

std::optional<int> PlayInWindow(engine::Host& host, Runner& runner, const std::vector<ScriptCommand>* script) {
  Walk& walk = *gWalk;
  engine::Screen::width = walk.shape.width;
  engine::Screen::height = walk.shape.height;
  std::string error;
  std::unique_ptr<PlayerWindow> window = PlayerWindow::Open(host, error);
  if (!window) {
    walk.result->error = "no window: " + error;
    return Runner::kExitScriptError;
  }
  if (window->width() != walk.shape.width || window->height() != walk.shape.height) {
    walk.result->error = "the window is " + std::to_string(window->width()) + "x" + std::to_string(window->height()) +
                         ", not " + walk.shape.Name() + " (is the display large enough?)";
    return Runner::kExitScriptError;
  }
  CheckingObserver observer(*window, host, walk);
  runner.SetFrameObserver(&observer);
  int code = script ? runner.Run(*script) : Runner::kExitScriptError;
  runner.SetFrameObserver(nullptr);
  return code;
}

}  // namespace

WalkResult LayoutWalk::Run(const std::filesystem::path& script, const std::optional<std::filesystem::path>& settings,
                           Shape shape, const std::filesystem::path& work, const std::filesystem::path& shots) {
  WalkResult result;
  Walk walk{shape, shots, script.stem().string() + "-", &result};
  if (!shots.empty()) std::filesystem::create_directories(shots);
  std::filesystem::create_directories(work);
  // Each walk starts the game as a fresh process would.
  ResetGameStateForTests();
  engine::VehicleInput::Clear();
  CommandLine options;
  options.script = script;
  options.settings = settings;
  options.data = work / "data";
  options.trace = work / "trace.jsonl";
  options.fresh = true;
  gWalk = &walk;
  result.exitCode = DriveApp::Run(options, PlayInWindow);
  gWalk = nullptr;
  engine::Screen::width = 1280;
  engine::Screen::height = 720;
  return result;
}
