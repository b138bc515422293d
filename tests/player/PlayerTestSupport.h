#pragma once
// Shared pieces of the player's tests: small UI and 3D scene builders, the window fixture (which
// skips unless DRIVE_WINDOW_TESTS is set and a display is there: the player.window CTest entry
// runs them under xvfb-run) and pixel checks on captured frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerWindow.h"
#include "player/PngFile.h"

namespace player_test {

using engine::Object;
using engine::World;

// The options of a fresh, scripted run of the game (the script under tests/player/scenarios/)
// whose settings.json, data and trace.jsonl sit in `dir`.
inline CommandLine ScriptedRunIn(const std::filesystem::path& dir, std::string_view script) {
  CommandLine options;
  options.script = std::filesystem::path(DRIVE_SOURCE_DIR) / "tests/player/scenarios" / script;
  options.settings = dir / "settings.json";
  options.data = dir / "data";
  options.fresh = true;
  options.trace = dir / "trace.jsonl";
  return options;
}

inline Object* MakeCanvas(World& world, std::string name, int sortingOrder = 0) {
  Object* root = world.CreateObject(std::move(name));
  root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::RectTransform>()->Stretch();
  return root;
}

// An element at (x, y) from its parent's centre, of the given size, in canvas units.
inline Object* MakeRect(World& world, Object* parent, std::string name, float x, float y, float w, float h) {
  Object* o = world.CreateObject(std::move(name), parent);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = {x, y};
  rect->sizeDelta = {w, h};
  return o;
}

inline Object* MakeImage(World& world, Object* parent, std::string name, engine::Rect r, engine::Color color) {
  Object* o = MakeRect(world, parent, std::move(name), r.x, r.y, r.width, r.height);
  o->AddComponent<engine::Image>()->color = color;
  return o;
}

inline Object* MakeText(World& world, Object* parent, std::string name, engine::Rect r, std::string_view text,
                        int fontSize = 40, engine::Color color = {1, 1, 1, 1}) {
  Object* o = MakeRect(world, parent, std::move(name), r.x, r.y, r.width, r.height);
  auto* t = o->AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  return o;
}

// A button with an image and a counter of its presses.
struct CountedButton {
  Object* object = nullptr;
  std::shared_ptr<int> presses = std::make_shared<int>(0);
};
inline CountedButton MakeButton(World& world, Object* parent, std::string name, engine::Rect r,
                                engine::Color color = {0.2f, 0.6f, 0.3f, 1}) {
  CountedButton b;
  b.object = MakeImage(world, parent, std::move(name), r, color);
  auto presses = b.presses;
  b.object->AddComponent<engine::Button>()->AddListener([presses] { ++*presses; });
  return b;
}

// The window's pixel rectangle of an element, from the engine's own layout (not the renderer's).
inline engine::Rect PixelRect(const Object& o) {
  engine::Rect r = o.GetComponent<engine::RectTransform>()->CanvasRect();
  float f = 1;
  for (const Object* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<engine::Canvas>()) f = c->ScaleFactor();
  return {r.x * f, r.y * f, r.width * f, r.height * f};
}

inline int Channel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }
inline int ColorDistance(uint32_t a, uint32_t b) {
  return std::abs(Channel(a, 24) - Channel(b, 24)) + std::abs(Channel(a, 16) - Channel(b, 16)) +
         std::abs(Channel(a, 8) - Channel(b, 8));
}
inline uint32_t Rgba(engine::Color c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | 0xFF;
}

// Pixel statistics of a window rectangle (y up, as the UI's) of a captured frame.
struct Region {
  uint32_t commonest = 0;  // the background: the colour most of the region has
  int pixels = 0;
  int differing = 0;  // pixels that differ clearly from the commonest colour
  int distinctColors = 0;
};
inline Region Examine(const RgbaImage& image, engine::Rect r, int threshold = 60) {
  int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(image.width, static_cast<int>(r.x + r.width));
  int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(image.height, static_cast<int>(r.y + r.height));
  std::map<uint32_t, int> counts;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++counts[image.At(x, image.height - 1 - y)];
  Region region;
  int best = 0;
  for (auto& [color, n] : counts) {
    region.pixels += n;
    if (n > best) best = n, region.commonest = color;
  }
  region.distinctColors = static_cast<int>(counts.size());
  for (auto& [color, n] : counts)
    if (ColorDistance(color, region.commonest) > threshold) region.differing += n;
  return region;
}
// The colour at a window pixel (y up).
inline uint32_t PixelAt(const RgbaImage& image, float x, float y) {
  return image.At(static_cast<int>(x), image.height - 1 - static_cast<int>(y));
}
inline std::string Hex(uint32_t rgba) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%08X", rgba);
  return buffer;
}

inline bool WindowTestsEnabled() {
  const char* on = std::getenv("DRIVE_WINDOW_TESTS");
  return on && *on && std::string_view(on) != "0";
}

// A host with a window over it, at the default 1280 x 720.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WindowTestsEnabled()) GTEST_SKIP() << "window tests run on a display: ctest -R player.window (under xvfb-run)";
    ASSERT_TRUE(PlayerWindow::DisplayAvailable()) << "DRIVE_WINDOW_TESTS is set but there is no display";
    engine::Screen::Reset();
    engine::VehicleInput::Clear();
    std::string error;
    window = PlayerWindow::Open(host, error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    window.reset();
    engine::VehicleInput::Clear();
    engine::Screen::Reset();
  }

  engine::Host host;
  World& world = host.world;
  std::unique_ptr<PlayerWindow> window;
};

}  // namespace player_test
