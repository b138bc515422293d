#pragma once
// BackKey: what the phone's back key does in the game (Esc on the desktop, the runner's `key Esc`).
// It closes the topmost dialog or window that has a close or cancel action (BackButtons), else
// pauses during play; it does nothing while a loading window or an ad is up, nor while the topmost
// such window offers no button that can be pressed now (a notice, a dialog that may not close).
// Stateless; called by the keyboard
// controls between frames of the current host.
#include <string_view>

namespace engine {
class UiDrawList;
class World;
}  // namespace engine

class BackKey {
 public:
  enum class Outcome { Closed, Paused, Loading, AdUp, Blocked, Nothing };
  static std::string_view Name(Outcome outcome);

  // adUp: an ad covers the game (what the caller knows of the Android side's screens); a rewarded
  // video that waits for its reply counts as up whatever the caller says. `ui` is scratch for
  // the frame's UI in drawing order.
  static Outcome Press(engine::World& world, engine::UiDrawList& ui, bool adUp);
};
