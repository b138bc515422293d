#pragma once
// VehicleController: drives the Vehicle on its object from engine::VehicleInput every frame: the
// player's (or the runner's) throttle and steering, a requested upright reset (through the
// VehicleReset on the same object), or, with the autopilot on, its own steering along the
// road's centre line (waypoints from the level content, start to finish) at a cruising speed,
// braking to a stop past the last waypoint. Lives on the vehicle's object.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Vehicle;

class VehicleController : public Component {
 public:
  std::vector<Vec3> waypoints;  // the centre line, in driving order
  float cruiseSpeed = 16;       // m/s on straights
  float cornerSpeed = 8;        // m/s in the tightest turns
  float lookAhead = 9;          // metres ahead on the line that the autopilot steers for
  float lostLine = 15;          // metres off its segment at which the autopilot looks for the line again

  // The autopilot's choice for this frame: throttle and steer, -1..1.
  struct Controls {
    float throttle = 0;
    float steer = 0;
  };
  Controls Autopilot(const Vehicle& vehicle);
  size_t currentSegment() const { return segment_; }
  bool pastFinish() const { return pastFinish_; }

 protected:
  void OnFrame() override;

 private:
  // Where the car is along segment i: 0 at its start, 1 at its end (unclamped).
  float Along(size_t i, Vec3 p) const;
  // The point on the line `distance` metres past the point `along` on the current segment.
  Vec3 PointAhead(float along, float distance) const;
  void SnapToNearestSegment(Vec3 p);
  // Ground-plane distance from the current segment.
  float OffLine(Vec3 p) const;

  size_t segment_ = 0;
  bool pastFinish_ = false;
  bool engaged_ = false;
};

}  // namespace engine
