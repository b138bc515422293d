#pragma once
// ResetBtn: the in-game button that sets an overturned vehicle upright, at most once a second.
// On its first frame it attaches itself to the button on its own object; every frame its
// cooldown image shows the time left (full right after a reset, empty a second later). A scene
// component of the driving scene's in-game window.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/VehicleReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class ResetBtn : public engine::Component {
 public:
  engine::Ref<engine::VehicleReset> uprightKit;  // looked up on every press
  float lastClickTime = -10;                     // game time of the last reset
  float clickCooldown = 1;                       // seconds
  engine::Ref<engine::Button> resetButton;       // the button on this object
  engine::Ref<engine::Image> cooldownImage;      // set by the content; may be missing

  void OnResetButtonClick();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};
