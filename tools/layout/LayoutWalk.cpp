#include "LayoutWalk.h"

#include "app/DriveApp.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/UiDrawList.h"
#include "player/NativeCardRoom.h"
#include "player/PlayerWindow.h"
#include "runner/Runner.h"

namespace {

// What the window entry of DriveApp needs and fills; one walk at a time.
struct Walk {
  Shape shape;
  std::optional<Shape> resize;
  std::filesystem::path shots;
  std::string prefix;  // of the PNG names
  WalkResult* result = nullptr;
};
Walk* gWalk = nullptr;

// Lets the game run without drawing every frame (the Android side's screens still count down), and
// checks the frame at each screenshot line.
class CheckingObserver : public Runner::FrameObserver {
 public:
  static constexpr int kSettleFrames = 2;

  CheckingObserver(PlayerWindow& window, engine::Host& host, Walk& walk) : window_(window), host_(host), walk_(walk) {}

  void AfterFrame() override {
    AndroidScreens& android = window_.androidScreens();
    android.Update(host_.clock.unscaledDeltaTime());
    // A native card is placed in the frame of its request, as the window does when it draws.
    if (android.nativeShown() && android.nativeSlot().index == 0) {
      ui_.Build(host_.world);
      android.Layout(window_.width(), window_.height(), NativeCardRoom(host_.world, ui_, android));
    }
  }
  engine::PointerOverlay* PointerOverlay() override { return window_.PointerOverlay(); }
  KeyControls* Keys() override { return window_.Keys(); }

  bool Screenshot(const std::filesystem::path& file, std::string& error) override {
    const std::string name = file.stem().string();
    if (!CheckAndShoot(name, name, error)) return false;
    if (!walk_.resize) return true;
    const Shape live = *walk_.resize;
    if (!window_.Resize(live.width, live.height)) {
      error = "the window did not resize to " + live.Name();
      return false;
    }
    Settle();
    bool shot = CheckAndShoot(name + " resized live to " + live.Name(), name + "-live-" + live.Name(), error);
    window_.Resize(walk_.shape.width, walk_.shape.height);
    Settle();
    return shot;
  }

 private:
  // A few frames of the game after a resize, so that what follows the screen's size (labels
  // that track the 3D scene, toasts) has followed it, as it would before a player sees it.
  void Settle() {
    for (int i = 0; i < kSettleFrames; ++i) {
      host_.Frame(1.0 / 60);
      AfterFrame();
    }
  }

  bool CheckAndShoot(const std::string& name, const std::string& shot, std::string& error) {
    const int w = window_.width(), h = window_.height();
    ui_.Build(host_.world);
    AndroidScreens& android = window_.androidScreens();
    auto overlays = LayoutCheck::OverlaysOf(android, w, h, NativeCardRoom(host_.world, ui_, android));
    walk_.result->screens.push_back({name, LayoutCheck::Check(ui_, overlays, window_.texts(), w, h)});
    if (walk_.shots.empty()) return true;
    return window_.Screenshot(walk_.shots / (walk_.prefix + shot + ".png"), error);
  }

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
                           Shape shape, const std::filesystem::path& work, const std::filesystem::path& shots,
                           std::optional<Shape> resize) {
  WalkResult result;
  Walk walk{shape, resize, shots, script.stem().string() + "-", &result};
  if (!shots.empty()) std::filesystem::create_directories(shots);
  std::filesystem::create_directories(work);
  // Each walk starts the game as a fresh process would: DriveApp's host resets every process-wide state.
  CommandLine options;
  options.script = script;
  options.settings = settings;
  options.data = work / "data";
  options.trace = work / "trace.jsonl";
  options.fresh = true;
  gWalk = &walk;
  result.exitCode = DriveApp::Run(options, PlayInWindow);
  gWalk = nullptr;
  engine::Screen::Reset();
  return result;
}
