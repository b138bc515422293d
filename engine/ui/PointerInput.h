#pragma once
// PointerInput: turns the pointer (mouse, touch, or the runner's tap) into presses of the UI's
// buttons and toggles, the way a phone does: the control under the pointer when it goes down is
// pressed when the pointer comes up over the same control; only the topmost thing under the
// pointer counts, so a panel drawn above a button keeps it from being pressed, and so does an
// overlay (what the Android side draws over the game on the desktop) before any of the game's
// UI. Remembers the hovered and the held control (weakly: a control that goes away reads as
// none) for the buttons' looks. Owned by the window, or by the headless runner; fed its pointer
// events between frames, against the frame's UiDrawList. At says what a press at a point meets,
// for the runner's pressable check, through the same test as the presses. A press that comes
// just after a screen closed under the pointer is ignored (PressGuard).
#include <string_view>

#include "engine/Handle.h"
#include "engine/ui/PressGuard.h"

namespace engine {

class Component;
class UiDrawList;
struct UiElement;

// What is drawn over the game's UI and takes the pointer first. Implemented by the desktop
// player's Android screens; it must outlive the PointerInput it is given to.
class PointerOverlay {
 public:
  virtual ~PointerOverlay() = default;
  // The name of what covers the point and takes presses there; empty when nothing does.
  virtual std::string_view CoverAt(float x, float y) const = 0;
  // A press going down at the point: true when the overlay took it (the game then does not).
  virtual bool Press(float x, float y) = 0;
};

// What a press at a point meets: an overlay's screen, or the game's topmost element there and
// the control that element belongs to (either may be null).
struct PointerHit {
  std::string_view overlay;
  const UiElement* element = nullptr;
  Component* control = nullptr;
};

class PointerInput {
 public:
  // nullptr: the game's UI alone (headless).
  void SetOverlay(PointerOverlay* overlay) { overlay_ = overlay; }

  PointerHit At(const UiDrawList& ui, float x, float y) const;
  void Move(const UiDrawList& ui, float x, float y);
  void Down(const UiDrawList& ui, float x, float y);
  // True when the release pressed a control (Button::Press or Toggle::Press accepted it).
  bool Up(const UiDrawList& ui, float x, float y);
  // The pointer left the window, or an overlay took it: nothing is hovered or held.
  void Cancel();
  // Once a frame, at the unscaled clock's ticks: notes a screen that closed under the pointer.
  void Watch(int64_t unscaledTicks) { guard_.Watch(overlay_, unscaledTicks); }
  // Whether a press now is ignored, because a screen has just closed under the pointer.
  bool guarding() const { return guard_.Blocks(); }

  Component* hovered() const;
  Component* held() const;

 private:
  PointerOverlay* overlay_ = nullptr;
  Ref<Component> hovered_;
  Ref<Component> held_;
  PressGuard guard_;
};

}  // namespace engine
