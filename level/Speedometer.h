#pragma once
// Speedometer: the HUD's speed readout, on a text of the driving scene's HUD: the player's
// vehicle's speed in km/h ("72 km/h"), forward or backward, every frame. The vehicle is found on
// its first frame; without one the text stays as it is. Formats into its own buffer: the frame
// allocates nothing. A scene component of the driving scene.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/Vehicle.h"
#include "engine/ui/Text.h"

class Speedometer : public engine::Component {
 public:
  engine::Ref<engine::Text> speedText;   // the text on this object, taken on the first frame
  engine::Ref<engine::Vehicle> vehicle;  // found on the first frame

  // The readout for a speed in m/s: whole km/h, the direction left out.
  static int KilometresPerHour(float metresPerSecond);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  char buffer_[32] = {};
  int shown_ = -1;
};
