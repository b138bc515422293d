#pragma once
// BackButtons: marks a dialog or window as one the back key closes (the phone's back key, Esc on
// the desktop) and names its close or cancel buttons in the order they are tried: the first one
// shown and pressable now takes the press. A component on the window's root, set by the window's
// builder; it lives with the window. Read by BackKey.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

class BackButtons : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;

  // The first of the buttons that would take a press now; nullptr when none would.
  engine::Button* Pressable() const {
    for (const engine::Ref<engine::Button>& button : buttons)
      if (engine::Button* b = button.get(); b && b->pressable()) return b;
    return nullptr;
  }
};
