#pragma once
// VehicleReset: the vehicle package's reset component, on the vehicle's object, and the guard
// that keeps the car in its world. ResetOrientation (the game's reset button, or a reset asked
// for through VehicleInput) sets the car upright on its heading where it stands when it stands
// on ground; when it is off the ground (falling, or stuck in the air on something that is not
// static ground), in a hole well below the road, or outside the world, it puts the car back on
// the road at the route's nearest point, facing along it. Every frame, a car found below or
// outside the world (it can only get there through a fault: the level's walls hold it) is put
// back on the road the same way. Either way the car comes to rest a little above its resting
// height and drops onto its wheels. Set up by the level's content; lives with the vehicle.
#include <limits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Vehicle;

class VehicleReset : public Component {
 public:
  static constexpr float kUnbounded = std::numeric_limits<float>::infinity();

  std::vector<Vec3> route;  // the road's centre line in driving order; empty: no road to return to
  Vec3 worldMin{-kUnbounded, -kUnbounded, -kUnbounded};  // the box the car belongs in; a car
  Vec3 worldMax{kUnbounded, kUnbounded, kUnbounded};     // below or outside it has left the world
  float groundReach = 2.5f;  // ground this far under the centre of mass: the car stands on it
  float holeDepth = 1.5f;    // ground this far under the road's level is the floor of a hole
  float dropHeight = 0.3f;   // set down this far above its resting height

  // False (and nothing moves) when there is no Vehicle on this object.
  bool ResetOrientation();
  bool InWorld(Vec3 position) const;

 protected:
  void OnFrame() override;

 private:
  void ReturnToRoad(Vehicle& vehicle);
  void SetDown(Vehicle& vehicle, Vec3 ground, float yaw);
};

}  // namespace engine
