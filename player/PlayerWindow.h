#pragma once
// PlayerWindow: the desktop player's window. An SDL2 window with an OpenGL ES 3.0 context (EGL), sized
// from engine::Screen (the "screen" setting) and keeping engine::Screen at its drawable size when
// it is resized. After every frame of the runner it takes the input (pointer presses on the UI,
// W/A/S/D or the arrows to drive, R to reset the car, Esc to pause, F1 for the ad monitor),
// then draws the 3D scene, the UI canvases, what the Android side shows and the monitor, and
// presents the frame; its GameSounds plays the game's sound. Touch comes as SDL's finger events,
// each finger tracked by its id (the mouse is one more pointer), through the one
// engine::PointerInput. It also answers the runner's screenshot verb. Made by RunWindow for one
// windowed run (or by a test); the host must outlive it, and only one is open at a time.
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"
#include "player/AdMonitor.h"
#include "player/AndroidScreens.h"
#include "player/GameSounds.h"
#include "player/PngFile.h"
#include "player/SceneRenderer.h"
#include "player/TextCache.h"
#include "player/TraceFanOut.h"
#include "player/UiRenderer.h"
#include "runner/KeyControls.h"
#include "runner/Runner.h"

namespace engine {
class Host;
}

union SDL_Event;
struct SDL_Window;
namespace engine {
class AndroidSide;
class HeldVideos;
}  // namespace engine

class PlayerWindow : public Runner::FrameObserver {
 public:
  // Whether a display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
  static bool DisplayAvailable();
  enum class OpenFailure { Other, NoGlesContext };
  // Opens the window; nullptr with the reason when SDL, the GL context or the window fail (and
  // which failed, when asked).
  static std::unique_ptr<PlayerWindow> Open(engine::Host& host, std::string& error, OpenFailure* failure = nullptr);
  // Asks SDL for what the window's context must be: OpenGL ES 3.0 through EGL, double-buffered,
  // with depth. Before the first OpenGL window of the process (SDL loads the GL library then).
  static void AskForGles();
  ~PlayerWindow() override;
  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;

  // Played by hand: the Android side (simulated or JVM) holds each rewarded video until its countdown
  // ends (code 1) or the player skips it (code 0). Off: the side's reply rules answer them.
  void SetInteractive(bool interactive);
  // Off: the mouse and touch of the desktop press and hover nothing (a script's run, where the
  // pointer a virtual display leaves over the window would make its frames differ); the script's
  // taps still reach the game. On by default.
  void FollowRealPointer(bool follow) { realPointer_ = follow; }
  // The share of the window's width and height the 3D scene is drawn at (the "screen/renderScale"
  // setting), from 0.25 to 1.
  void SetRenderScale(float scale) { scene_.SetRenderScale(scale); }

  // Runner::FrameObserver
  void AfterFrame() override;
  bool Screenshot(const std::filesystem::path& file, std::string& error) override;
  engine::PointerOverlay* PointerOverlay() override;
  KeyControls* Keys() override { return &keys_; }

  // Draws the current state of the game into the back buffer and reads it back.
  RgbaImage Capture();
  // The frame rate measured in each scene so far, e.g. "Menu: 240 fps (draw 2.1 ms)".
  std::string FrameRateReport() const;

  // Resizes the window while the game runs (a foldable unfolding, a split screen); false when the
  // window did not take the size.
  bool Resize(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const engine::UiDrawList& ui() const { return ui_; }
  AndroidScreens& androidScreens() { return android_; }
  AdMonitor& monitor() { return monitor_; }
  TextCache& texts() { return texts_; }
  GameSounds& sound() { return *sound_; }
  const UiRenderer& uiRenderer() const { return uiRenderer_; }
  const SceneRenderer& scene() const { return scene_; }
  const engine::PointerInput& pointer() const { return pointer_; }
  const KeyControls& keys() const { return keys_; }

 private:
  struct SceneRate {
    std::string name;
    uint64_t frames = 0;
    double seconds = 0;      // between the starts of consecutive frames
    double drawSeconds = 0;  // input and drawing, in AfterFrame
  };
  static constexpr size_t kRateSlots = 8;

  explicit PlayerWindow(engine::Host& host);
  void HandleEvents();
  void HandleEvent(const SDL_Event& event);
  void PointerDown(float x, float y);
  void PointerUp(float x, float y);
  void Key(int scancode, bool down, bool repeat);
  void Draw();
  void FollowDrawableSize();
  void Measure(double frameSeconds, double drawSeconds);

  engine::Host& host_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool glLoaded_ = false;       // the GL library, loaded by Open
  int width_ = 0, height_ = 0;  // drawable pixels
  float pointScale_ = 1;        // drawable pixels per window point
  bool ttfStarted_ = false;
  engine::AndroidSide* side_ = nullptr;       // the side the window opened with
  engine::HeldVideos* heldVideos_ = nullptr;  // its video holding, when it offers one
  std::optional<bool> heldVideosBefore_;      // the side's setting before SetInteractive changed it

  TextCache texts_;
  engine::UiDrawList ui_;
  engine::PointerInput pointer_;
  UiRenderer uiRenderer_{texts_};
  SceneRenderer scene_;
  AndroidScreens android_;
  AdMonitor monitor_;
  std::optional<TraceFanOut> fanOut_;
  std::unique_ptr<GameSounds> sound_;  // opened with the window, after its video

  KeyControls keys_;
  bool realPointer_ = true;
  bool mouseInside_ = false;
  float mouseX_ = 0, mouseY_ = 0;  // drawable pixels, y up

  std::array<SceneRate, kRateSlots> rates_;
  std::optional<std::chrono::steady_clock::time_point> lastFrameStart_;
  double recentFrameSeconds_ = 0;
  std::string status_;
};
