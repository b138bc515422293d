#pragma once
// PressGuard: keeps a tap meant for a screen that has just gone from landing on what it
// uncovered. It remembers what lay under the finger at its last point (a screen of the pointer's
// overlay, such as a full-screen ad, or the game's control or element there) and, once a frame,
// whether that is still there; when it has gone (the ad closed, the window closed), presses are
// ignored for kSeconds of unscaled time, as phone games do. Owned by a PointerInput, which feeds
// it every press and move and asks it before each press; the window and the headless runner
// watch it once a frame through PointerInput::Watch.
#include <cstdint>
#include <string_view>

#include "engine/Handle.h"

namespace engine {

class Object;
class PointerOverlay;

class PressGuard {
 public:
  static constexpr double kSeconds = 0.35;

  // What a pointer event at (x, y) met: an overlay's screen (by the name CoverAt gives), else
  // the game's control there or, outside any control, its element (nullptr: nothing).
  void Remember(float x, float y, std::string_view overlayScreen, Object* element);
  // Once a frame, at the unscaled clock's ticks: whether what was remembered is still there.
  void Watch(const PointerOverlay* overlay, int64_t unscaledTicks);
  // Whether a press now is to be ignored.
  bool Blocks() const { return now_ < until_; }

 private:
  float x_ = 0, y_ = 0;
  std::string_view overlayScreen_;
  Ref<Object> element_;
  int64_t now_ = 0;
  int64_t until_ = 0;
};

}  // namespace engine
