#pragma once
// VehicleReset: the vehicle package's reset component, on the vehicle's object. ResetOrientation
// sets the car upright on its current heading: the yaw is kept, roll and pitch go to zero, the
// car is lifted a little and comes to rest. Called by the game's reset button and by
// VehicleController when a reset is requested.
#include "engine/Component.h"

namespace engine {

class VehicleReset : public Component {
 public:
  float lift = 1.0f;  // metres above the current position, so the wheels come down onto the road

  // False (and nothing moves) when there is no Vehicle on this object.
  bool ResetOrientation();
};

}  // namespace engine
