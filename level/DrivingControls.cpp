/*
 * Turns four held buttons into a throttle and steer pair each frame and passes it on only when it
 * differs from told_, the last pair sent. Deactivation reads the same pair to decide whether a
 * release is due.
 */
#include "level/DrivingControls.h"

#include "engine/Object.h"
#include "engine/ui/Image.h"

namespace {

float HeldValue(const engine::Ref<engine::HoldButton>& control) {
  const engine::HoldButton* c = control.get();
  return c && c->held() ? 1.0f : 0.0f;
}

}  // namespace

engine::VehicleInput::Held DrivingControls::Holding() const {
  // Opposite controls cancel: accelerator and brake together give 1 - 1 = 0, the brake alone -1.
  return {HeldValue(accelerator) - HeldValue(brake), HeldValue(steerRight) - HeldValue(steerLeft)};
}

void DrivingControls::OnFrame() {
  const engine::VehicleInput::Held now = Holding();
  // Only a change is told, so the keys' and the script's input hold while no control changes.
  if (now.throttle != told_.throttle || now.steer != told_.steer) {
    engine::VehicleInput::Hold(engine::VehicleInput::Source::Touch, now.throttle, now.steer);
    told_ = now;
  }
  for (auto* control : {accelerator.get(), brake.get(), steerLeft.get(), steerRight.get()}) Show(control);
}

void DrivingControls::OnDeactivate() {
  if (told_.throttle != 0 || told_.steer != 0) engine::VehicleInput::Hold(engine::VehicleInput::Source::Touch, 0, 0);
  // With the pair cleared, a control still held at the next frame counts as a change and is sent
  // again.
  told_ = {};
}

void DrivingControls::Show(engine::HoldButton* control) const {
  if (!control) return;
  if (auto* image = control->GetComponent<engine::Image>()) image->color = control->held() ? pressedColor : idleColor;
}
