#pragma once
// DrivingControls: the level's on-screen driving controls for a touch screen: the accelerator,
// the brake (which reverses once the car stands), and the left and right steering buttons,
// each an engine::HoldButton that acts while a finger (or the mouse) holds it, like a held key.
// Every frame it reads them, tells engine::VehicleInput what they hold when that changes (as
// its Touch source, beside the keys, which still drive), and shows each held control in its
// pressed colour. The pause and reset buttons are ordinary buttons beside them: another finger
// presses those while a pedal is held. A scene component of the driving scene, on the controls'
// parent; it lets go of what it held when deactivated or destroyed.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Color.h"
#include "engine/ui/HoldButton.h"

class DrivingControls : public engine::Component {
 public:
  engine::Ref<engine::HoldButton> accelerator;
  engine::Ref<engine::HoldButton> brake;
  engine::Ref<engine::HoldButton> steerLeft;
  engine::Ref<engine::HoldButton> steerRight;
  engine::Color idleColor{1, 1, 1, 1};     // of a control's image while nothing holds it
  engine::Color pressedColor{1, 1, 1, 1};  // while held

  // What the controls hold now: throttle and steer, -1..1.
  engine::VehicleInput::Held Holding() const;

 protected:
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  void Show(engine::HoldButton* control) const;

  engine::VehicleInput::Held told_{};
};
