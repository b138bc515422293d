#pragma once
// VehicleController: drives the Vehicle on its object from engine::VehicleInput every frame: the
// player's (or the runner's) throttle and steering, a requested upright reset (through the
// VehicleReset on the same object), or, with the autopilot on, its own steering along the
// road's centre line (waypoints from the level content, start to finish) at a cruising speed,
// braking to a stop past the last waypoint. Lives on the vehicle's object.
//
// The player's steering eases toward what is asked (keys and on-screen buttons alike ask for
// -1, 0 or 1): a tap nudges the wheel, a hold turns it fully, so a thumb can hold a bend by
// tapping. The steering assist eases off the accelerator, and brakes gently, while the player
// steers at speed, so the car comes into a bend no faster than its tyres hold it: the more the
// wheel is turned, the lower that speed, down to assistCornerSpeed at full lock.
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
  float steerRate = 4;          // per second toward a turn: a held button reaches full lock in 0.25 s
  float centreRate = 6;         // per second back toward the middle, a little quicker
  bool steeringAssist = true;
  float assistCornerSpeed = 14;  // m/s at full lock: a 30 m bend holds at up to about 17

  // The steering as the player's input has eased it, -1..1.
  float easedSteer() const { return steer_; }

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

  // The player's controls for this frame: the eased steering and the assisted throttle.
  Controls Player(const Vehicle& vehicle, float dt);

  float steer_ = 0;
  size_t segment_ = 0;
  bool pastFinish_ = false;
  bool engaged_ = false;
};

}  // namespace engine
