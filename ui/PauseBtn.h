#pragma once
// PauseBtn: the pause button of the driving scene. It opens the pause window and slows the game
// to 0.01 of normal speed (not 0: physics and timed events go on very slowly).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

class PauseBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> button;  // the button on its own object

  void OnClick();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};
