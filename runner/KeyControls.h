#pragma once
// KeyControls: the game's keyboard controls, the same for the window's keyboard and the runner's
// key verb (headless too): W/A/S/D or the arrows drive while held, R presses the reset button (the
// car upright, at most once a second), Esc is the phone's back key (BackKey: closes the topmost
// dialog or window, else pauses during play; nothing while loading or while an ad is up), F1 shows
// or hides the window's ad monitor. Owned by the window (keys from SDL) or by the runner
// (headless); lives for a run, between frames of the host it is given.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/ui/UiDrawList.h"

namespace engine {
class World;
}

enum class ControlKey { W, A, S, D, Up, Down, Left, Right, R, Esc, F1 };

class KeyControls {
 public:
  // Names as scripts write them: F1, Esc, W, A, S, D, R, Up, Down, Left, Right (any case).
  static std::optional<ControlKey> FromName(std::string_view name);
  static std::string_view Name(ControlKey key);
  static constexpr std::string_view kNames = "F1, Esc, W, A, S, D, R, Up, Down, Left, Right";

  explicit KeyControls(engine::World& world) : world_(world) {}

  // What F1 does; without one (headless) F1 only logs that there is no monitor to show.
  void SetMonitorToggle(std::function<void()> toggle) { monitorToggle_ = std::move(toggle); }
  // Whether the Android side's screens cover the game now (a video, an interstitial, a page);
  // without one only a rewarded video waiting for its reply counts.
  void SetAdOnScreen(std::function<bool()> adOnScreen) { adOnScreen_ = std::move(adOnScreen); }

  // A key goes down (repeat: the keyboard's auto-repeat while it is held) or comes up.
  void Key(ControlKey key, bool down, bool repeat = false);
  // Forgets the held keys (a new run); the vehicle input is left as it is.
  void Forget() { held_.fill(false); }
  // Lets go of every held key, as if each came up (the window lost the keyboard).
  void ReleaseAll();
  bool held(ControlKey key) const { return held_[static_cast<size_t>(key)]; }

 private:
  // Presses the first pressable button on an active object whose path ends with name; true
  // when such an object is there at all, pressable or not.
  bool PressButton(std::string_view name);
  void Back();

  engine::World& world_;
  std::function<void()> monitorToggle_;
  std::function<bool()> adOnScreen_;
  engine::UiDrawList ui_;  // scratch for the back key, kept for its capacity
  std::array<bool, static_cast<size_t>(ControlKey::F1) + 1> held_{};
};
