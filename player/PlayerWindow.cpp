/*
 * Opens an SDL window with an OpenGL ES context and works it once after each host frame. Open
 * builds the window in stages, and the destructor undoes the stages that were reached. AfterFrame
 * updates the Android screens and the sound, rebuilds the UI list, feeds SDL's events to the
 * pointer and key objects, draws, swaps and times the pass. Input and drawing share that one UI
 * list, and both work in drawable pixels with y up.
 */
#include "player/PlayerWindow.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Application.h"
#include "engine/HeldVideos.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "player/FontLocator.h"
#include "player/NativeCardRoom.h"
#include "runner/WindowContract.h"

namespace {

constexpr engine::Color kBackground{0.11f, 0.13f, 0.17f, 1};
constexpr char kTitle[] = "Drive";
constexpr double kRecentWeight = 0.05;  // the monitor's running average of the frame time
constexpr uint64_t kStatusEveryFrames = 30;

// Scancodes name a key's position, not its letter, so the W/A/S/D block stays in the same place on
// every keyboard layout.
struct KeyOfScancode {
  SDL_Scancode code;
  ControlKey key;
};
constexpr KeyOfScancode kKeys[] = {
    {SDL_SCANCODE_W, ControlKey::W},       {SDL_SCANCODE_A, ControlKey::A},
    {SDL_SCANCODE_S, ControlKey::S},       {SDL_SCANCODE_D, ControlKey::D},
    {SDL_SCANCODE_UP, ControlKey::Up},     {SDL_SCANCODE_DOWN, ControlKey::Down},
    {SDL_SCANCODE_LEFT, ControlKey::Left}, {SDL_SCANCODE_RIGHT, ControlKey::Right},
    {SDL_SCANCODE_R, ControlKey::R},       {SDL_SCANCODE_ESCAPE, ControlKey::Esc},
    {SDL_SCANCODE_F1, ControlKey::F1},
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

bool PlayerWindow::DisplayAvailable() { return WindowContract::DisplayAvailable(); }

// Members are initialised in the order the class declares them: heldVideos_ must stay declared
// ahead of android_, which takes its value. The cast gives null when the host's side offers no
// video holding.
PlayerWindow::PlayerWindow(engine::Host& host)
    : host_(host),
      side_(host.android()),
      heldVideos_(dynamic_cast<engine::HeldVideos*>(host.android())),
      android_(heldVideos_),
      keys_(host.world) {
  // The pointer and the key callbacks below keep hold of this object's members, which works
  // because the window can be neither copied nor moved.
  pointer_.SetOverlay(&android_);
  keys_.SetMonitorToggle([this] { monitor_.SetVisible(!monitor_.visible()); });
  // The back key is the Android side's while one of its full screens is up.
  keys_.SetAdOnScreen([this] {
    return android_.videoShown() || android_.interstitialShown() || android_.splashShown() ||
           android_.page() != AndroidScreens::Page::None;
  });
}

void PlayerWindow::AskForGles() {
  // Through EGL, as on a phone, also where GLX could make an ES context.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

std::unique_ptr<PlayerWindow> PlayerWindow::Open(engine::Host& host, std::string& error, OpenFailure* failure) {
  if (failure) *failure = OpenFailure::Other;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return nullptr;
  }
  // From here on an early return destroys this object, and its destructor releases what was
  // reached so far, including the video subsystem started above.
  std::unique_ptr<PlayerWindow> window(new PlayerWindow(host));
  AskForGles();
  // No EGL or GLES library is a display without OpenGL ES as much as a driver without ES 3.0 is.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    error = std::string("no OpenGL ES 3.0 context on this display (") + SDL_GetError() +
            "); the window draws with OpenGL ES 3.0 only";
    if (failure) *failure = OpenFailure::NoGlesContext;
    return nullptr;
  }
  // Set only after the load succeeded, so the destructor's unload is paired with it.
  window->glLoaded_ = true;
  window->window_ =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, engine::Screen::width,
                       engine::Screen::height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  GLint major = 0;
  const char* version = nullptr;
  // Creating the context also makes it current, which these queries need. Without one, major stays
  // 0 and version null, and the check below fails.
  if (window->context_) {
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  }
  // Both the prefix and the number count. "OpenGL ES 3.2" with major 3 passes; "OpenGL ES-CM 1.1"
  // fails at its tenth character; a desktop version string starting "4.6" fails on the prefix
  // although its major is above 3.
  if (!window->context_ || !version || std::string_view(version).substr(0, 10) != "OpenGL ES " || major < 3) {
    error =
        std::string("no OpenGL ES 3.0 context on this display (") +
        (window->context_ ? std::string("got ") + (version ? version : "no version") : std::string(SDL_GetError())) +
        "); the window draws with OpenGL ES 3.0 only";
    if (failure) *failure = OpenFailure::NoGlesContext;
    return nullptr;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  engine::Log::Info(std::string("window: ") + version + " (" + (renderer ? renderer : "unknown renderer") + ")");
  // The runner paces the frames (60 Hz by hand, as fast as they come under a script).
  SDL_GL_SetSwapInterval(0);
  // The window may come up in another size than was asked for, or with more pixels than points, so
  // engine::Screen is corrected before the first frame.
  window->FollowDrawableSize();

  // Fonts are optional: on failure the window still opens, and ttfStarted_ stays false so the
  // destructor skips TTF_Quit.
  if (TTF_Init() != 0) {
    engine::Log::Error(std::string("SDL_ttf cannot start: ") + TTF_GetError() + "; texts are not drawn");
  } else {
    window->ttfStarted_ = true;
    FontLocator::OpenInto(window->texts_, engine::Settings::String("font"));
    const char* cache = std::getenv("DRIVE_TEXT_CACHE");
    // Caching is on unless the variable reads exactly "off"; unset or any other text leaves it on.
    window->texts_.caching = !(cache && std::string_view(cache) == "off");
  }
  if (const auto* scale = engine::Settings::Find("screen/renderScale"); scale && scale->is_number())
    window->scene_.SetRenderScale(scale->get<float>());
  // Both sinks are members of the window, so the fan-out must not outlive them; the destructor
  // drops it early.
  window->fanOut_.emplace(std::vector<engine::TraceSink*>{&window->android_, &window->monitor_});
  window->sound_ = std::make_unique<GameSounds>();
  return window;
}

PlayerWindow::~PlayerWindow() {
  sound_.reset();  // before SDL's events and video stop
  fanOut_.reset();
  // Put back only if SetInteractive changed it and the host still has the side this window opened
  // with, since heldVideos_ points into that side.
  if (heldVideosBefore_ && heldVideos_ && side_ == host_.android()) heldVideos_->SetHoldVideos(*heldVideosBefore_);
  // The renderers let go while the GL context still exists, and the texts close before TTF_Quit;
  // the context goes before its window, and the GL library after both.
  scene_.Release();
  uiRenderer_.Release();
  texts_.Close();
  if (ttfStarted_) TTF_Quit();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (glLoaded_) SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PlayerWindow::SetInteractive(bool interactive) {
  if (!heldVideos_) return;
  // Only the first call remembers the side's own setting, so switching on, off and on again still
  // restores the value from before the window touched it.
  if (!heldVideosBefore_) heldVideosBefore_ = heldVideos_->holdVideos();
  heldVideos_->SetHoldVideos(interactive);
}

void PlayerWindow::FollowDrawableSize() {
  int pointsWide = 0, pointsHigh = 0;
  SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  // With 800 points across 1600 drawable pixels the scale is 2; a window reported with no width
  // falls back to 1.
  pointScale_ = pointsWide > 0 ? static_cast<float>(width_) / pointsWide : 1;
  // A size of zero never reaches engine::Screen, which then keeps its last usable size.
  if (width_ > 0 && height_ > 0) {
    engine::Screen::width = width_;
    engine::Screen::height = height_;
  }
}

bool PlayerWindow::Resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  // Lets SDL take in the window system's answer before the size is read; the events stay queued
  // for HandleEvents.
  SDL_PumpEvents();
  SDL_GL_SwapWindow(window_);  // the GL back buffer takes the new size at a swap
  FollowDrawableSize();
  return width_ == width && height_ == height;
}

void PlayerWindow::AfterFrame() {
  auto start = std::chrono::steady_clock::now();
  // Measured from start to start, so it includes the host's frame. The first call has no
  // predecessor and gives 0, which Measure leaves out.
  double frameSeconds = lastFrameStart_ ? Seconds(start - *lastFrameStart_) : 0;
  lastFrameStart_ = start;

  android_.Update(host_.clock.unscaledDeltaTime());
  sound_->Update(host_, android_);
  // The host's frame may have destroyed what the last list pointed at: rebuild before input.
  ui_.Build(host_.world);
  HandleEvents();
  Draw();
  SDL_GL_SwapWindow(window_);
  texts_.EndFrame();
  // The second value runs from the top of this call through updates, input, drawing and the swap.
  Measure(frameSeconds, Seconds(std::chrono::steady_clock::now() - start));
}

void PlayerWindow::HandleEvents() {
  pointer_.Watch(host_.clock.unscaledTicks());
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // A pressed mouse is a finger: dragged out of the window it lets go of what it held, and its
  // press is kept for a release back over the same button.
  if (realPointer_ && (mouseInside_ || pointer_.IsDown(engine::PointerInput::kMouse)))
    pointer_.Move(ui_, mouseX_, mouseY_);
  else
    pointer_.Cancel(engine::PointerInput::kMouse);
}

void PlayerWindow::HandleEvent(const SDL_Event& event) {
  // SDL counts y downwards in points. With a height of 1200 pixels and a scale of 2, y 100 becomes
  // 1200 - 200 = 1000.
  auto fromPoints = [this](int x, int y, float& px, float& py) {
    px = x * pointScale_;
    py = height_ - y * pointScale_;
  };
  switch (event.type) {
    case SDL_QUIT: engine::Application::Quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowDrawableSize();
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
      // The window no longer gets the fingers' and keys' releases: everything lets go.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        pointer_.Cancel();
        keys_.ReleaseAll();
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
      // Outside the window only while a button holds the mouse captured.
      mouseInside_ = event.motion.x >= 0 && event.motion.y >= 0 && event.motion.x < width_ / pointScale_ &&
                     event.motion.y < height_ / pointScale_;
      // Motion only records the position; HandleEvents moves the pointer once after the queue is
      // empty, however many motions arrived.
      fromPoints(event.motion.x, event.motion.y, mouseX_, mouseY_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report a touch as a mouse button; dropping those keeps one tap from pressing
      // twice, as the finger events carry it already.
      if (!realPointer_ || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      mouseInside_ = true;
      fromPoints(event.button.x, event.button.y, mouseX_, mouseY_);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        PointerDown(mouseX_, mouseY_);
      else
        PointerUp(mouseX_, mouseY_);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Each finger by its id, several at once; its point is a fraction of the window.
      if (!realPointer_) break;
      // Fractions count from the top left: on 800 by 600 pixels, (0.25, 0.25) becomes x 200 and y
      // 0.75 * 600 = 450.
      float x = event.tfinger.x * width_, y = (1 - event.tfinger.y) * height_;
      const engine::PointerId finger = event.tfinger.fingerId;
      if (event.type == SDL_FINGERDOWN)
        pointer_.Down(ui_, finger, x, y);
      else if (event.type == SDL_FINGERMOTION)
        pointer_.Move(ui_, finger, x, y);
      else
        pointer_.Up(ui_, finger, x, y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0); break;
    default: break;
  }
}

void PlayerWindow::PointerDown(float x, float y) { pointer_.Down(ui_, x, y); }

void PlayerWindow::PointerUp(float x, float y) { pointer_.Up(ui_, x, y); }

engine::PointerOverlay* PlayerWindow::PointerOverlay() {
  // Laid out anew on each request, so a press is tested against overlay items that fit the present
  // window size and UI list.
  android_.Layout(width_, height_, NativeCardRoom(host_.world, ui_, android_));
  return &android_;
}

// A scancode missing from the table falls out of the loop and does nothing.
void PlayerWindow::Key(int scancode, bool down, bool repeat) {
  for (const auto& [code, key] : kKeys)
    if (code == scancode) return keys_.Key(key, down, repeat);
}

void PlayerWindow::Draw() {
  glViewport(0, 0, width_, height_);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The order of drawing is the order of cover: scene, game UI, Android screens, then the monitor
  // on top.
  scene_.Draw(host_.world, width_, height_, static_cast<float>(host_.clock.deltaTime()));
  uiRenderer_.Begin(width_, height_);
  uiRenderer_.Draw(ui_, pointer_);
  uiRenderer_.Draw(android_.Layout(width_, height_, NativeCardRoom(host_.world, ui_, android_)));
  uiRenderer_.Draw(monitor_.Layout(width_, height_));
  uiRenderer_.End();
}

RgbaImage PlayerWindow::Capture() {
  // The game may have changed since the last list was built, and a back buffer's content is
  // undefined after a swap, so both list and picture are made again.
  ui_.Build(host_.world);
  Draw();
  glFinish();
  RgbaImage image;
  image.width = width_;
  image.height = height_;
  // The cast comes first so that the whole product is computed in size_t rather than int.
  image.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL's rows run from the bottom; the image's from the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  // Swaps rows pairwise towards the middle: with a height of 5, rows 0 and 4, then 1 and 3, change
  // places and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(image.pixels.begin() + y * row, image.pixels.begin() + (y + 1) * row,
                     image.pixels.begin() + (height_ - 1 - y) * row);
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;  // the window is opaque
  return image;
}

bool PlayerWindow::Screenshot(const std::filesystem::path& file, std::string& error) {
  RgbaImage image = Capture();
  if (file.has_parent_path()) {
    std::error_code ec;
    // A folder that cannot be made is not reported here; the write below then fails and supplies
    // the error.
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!PngFile::Write(file, image, error)) return false;
  engine::Log::Info("screenshot saved: " + file.string());
  return true;
}

void PlayerWindow::Measure(double frameSeconds, double drawSeconds) {
  int scene = host_.world.currentSceneIndex();
  // No scene (-1) goes to slot 0, scene 0 to slot 1 and scene 6 to slot 7, the last, which higher
  // indices share.
  SceneRate& rate = rates_[std::clamp(scene + 1, 0, static_cast<int>(kRateSlots) - 1)];
  if (rate.name.empty()) rate.name = scene < 0 ? std::string("(none)") : std::string(host_.world.currentSceneName());
  if (frameSeconds > 0) {
    ++rate.frames;
    rate.seconds += frameSeconds;
    rate.drawSeconds += drawSeconds;
    // Moves a twentieth of the way to the new value: from 10 ms, a frame of 30 ms gives 11 ms. The
    // first measured frame sets the average outright.
    recentFrameSeconds_ = recentFrameSeconds_ > 0
                              ? recentFrameSeconds_ + (frameSeconds - recentFrameSeconds_) * kRecentWeight
                              : frameSeconds;
  }
  if (host_.clock.frameCount() % kStatusEveryFrames == 0 && recentFrameSeconds_ > 0) {
    char buffer[96];
    // An average of 0.0125 seconds reads as 80 fps and 12.5 ms.
    std::snprintf(buffer, sizeof buffer, "%.0f fps  (%.1f ms a frame, %zu texts)", 1 / recentFrameSeconds_,
                  recentFrameSeconds_ * 1000, texts_.size());
    monitor_.SetStatus(buffer);
  }
}

std::string PlayerWindow::FrameRateReport() const {
  std::string report;
  for (const SceneRate& rate : rates_) {
    if (rate.frames == 0) continue;
    char buffer[160];
    // 120 frames over 2 seconds with 0.24 seconds of drawing give 60 fps and 2.0 ms. Frames are
    // counted only together with positive time, so neither division meets a zero.
    std::snprintf(buffer, sizeof buffer, "%s%s: %.0f fps (draw %.1f ms)", report.empty() ? "" : ", ", rate.name.c_str(),
                  rate.frames / rate.seconds, rate.drawSeconds / rate.frames * 1000);
    report += buffer;
  }
  return report.empty() ? "no frames" : report;
}
