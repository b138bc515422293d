#pragma once
// Vehicle: the player's car, the vehicle package's root component. A Bullet raycast vehicle: a
// box chassis (a Collider, so triggers report it with its object's tag) on four wheels, rear-wheel
// drive, front-wheel steering, brakes on all four. The chassis can overturn; VehicleReset sets it
// upright. While active, its object's localPosition/localRotation follow the chassis every fixed
// step. Controls are set by VehicleController (or a test) and hold until changed.
// Coordinates: +Y up, +Z forward, +X right; the object's origin is the chassis's centre of mass.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Pose.h"

namespace engine {

class Vehicle : public Collider {
 public:
  Vehicle();
  ~Vehicle() override;

  // Set before activation.
  Vec3 chassisHalfExtents{0.9f, 0.35f, 2.0f};
  float chassisLift = 0.45f;  // the box's centre above the centre of mass: a low, stable car
  float wheelRadius = 0.4f;
  float wheelWidth = 0.3f;
  float suspensionRestLength = 0.35f;
  float maxEngineForce = 4000;   // newtons, at throttle 1
  float maxBrakeForce = 60;      // Bullet's brake impulse, at full brake
  float maxSteerAngle = 0.55f;   // radians at standstill; less at speed
  float dragCoefficient = 3.5f;  // air drag, newtons per (m/s)^2

  // throttle -1..1 (a negative value brakes while rolling forward, then reverses), steer -1..1
  // (positive turns right). Kept until the next call and applied in every fixed step.
  void SetControls(float throttle, float steer);
  float throttle() const { return throttle_; }
  float steer() const { return steer_; }

  Pose pose() const;
  Vec3 forward() const;          // the chassis's +Z in world space
  Vec3 up() const;               // the chassis's +Y in world space
  float forwardSpeed() const;    // m/s along forward(), negative when reversing
  float steerAngleLimit() const;  // the wheel angle of steer 1 at the current speed
  float wheelBase() const;
  int wheelsOnGround() const;

  // Puts the chassis at the pose, at rest (velocities cleared, suspension relaxed), and moves
  // its object there at once.
  void Teleport(const Pose& pose);

 protected:
  btCollisionShape* BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) override;
  void OnBodyAdded() override;
  void OnBodyRemoving() override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  float throttle_ = 0;
  float steer_ = 0;
};

}  // namespace engine
