#pragma once
// PointerInput: turns the pointer (mouse or touch) into presses of the UI's buttons and toggles,
// the way a phone does: the control under the pointer when it goes down is pressed when the
// pointer comes up over the same control; only the topmost element under the pointer counts, so
// a panel drawn above a button keeps it from being pressed. Remembers the hovered and the held
// control (weakly: a control that goes away reads as none) for the buttons' looks. Owned by the
// window; fed its pointer events between frames, against the frame's UiDrawList.
#include "engine/Handle.h"

class UiDrawList;

namespace engine {
class Component;
}

class PointerInput {
 public:
  void Move(const UiDrawList& ui, float x, float y);
  void Down(const UiDrawList& ui, float x, float y);
  // True when the release pressed a control (Button::Press or Toggle::Press accepted it).
  bool Up(const UiDrawList& ui, float x, float y);
  // The pointer left the window, or an overlay took it: nothing is hovered or held.
  void Cancel();

  engine::Component* hovered() const;
  engine::Component* held() const;

 private:
  engine::Ref<engine::Component> hovered_;
  engine::Ref<engine::Component> held_;
};
