#pragma once
// HoldButton: a button that acts while it is held, like a held key (a pedal, a steering
// button), besides being pressable like any Button. Each finger (or the mouse) on it holds it
// once; it is held while at least one still does and it takes presses now (active,
// interactable, no canvas group above forbids input), so a control covered by a window or
// switched off stops acting even under a resting finger. Holds come from PointerInput, which
// gives back every hold it took (a finger that comes up, slides off, or leaves the window, and
// the pointer's own end), so a finger resting on a control that is switched off and on again
// holds it again; whoever reads the control (the level's driving controls) asks held()
// every frame.
#include "engine/ui/Button.h"

namespace engine {

class HoldButton : public Button {
 public:
  bool held() const { return holds_ > 0 && pressable(); }
  int holds() const { return holds_; }
  void Hold() { ++holds_; }
  void Release() {
    if (holds_ > 0) --holds_;
  }

 private:
  int holds_ = 0;
};

}  // namespace engine
