#pragma once
// Vehicle: the player's car, the vehicle package's root component. A Bullet raycast vehicle: a
// box chassis (a Collider, so triggers report it with its object's tag) on four wheels, rear-wheel
// drive, front-wheel steering, brakes on all four. The chassis can overturn; VehicleReset sets it
// upright. While active, its object's localPosition/localRotation follow the chassis every fixed
// step. Controls are set by VehicleController (or a test) and hold until changed.
// Coordinates: +Y up, +Z forward, +X right; the object's origin is the chassis's centre of mass.
#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Pose.h"

class btCollisionWorld;

namespace engine {

class Vehicle : public Collider {
 public:
  Vehicle();
  ~Vehicle() override;

  // Set before activation. The numbers make a small arcade car, chosen by driving the level
  // (a road of about 550 m with bends of 30 to 40 m radius, 10 m wide) with scripted inputs:
  // - 800 kg, 2000 N on each rear wheel: 0 to 20 m/s in about 4.5 s, quick enough that the
  //   first straight feels like a launch, slow enough that a bend comes up before top speed.
  // - topSpeed 25 m/s (90 km/h): the engine's force fades to nothing over the last quarter below
  //   it, so the car settles at it; reverse tops out at reverseSpeed, 7 m/s.
  // - Brakes: 35 stops the car at about 10 m/s^2 (1 g): from top speed in 2.5 s and 30 m, which
  //   the run-off past the finish allows. A released throttle rolls the car out at about
  //   1.2 m/s^2.
  // - Steering: maxSteerAngle at walking pace; faster, the wheel angle is held to what asks for
  //   cornerGrip of sideways acceleration (tan(angle) = wheelBase * cornerGrip / v^2), so a full
  //   turn at speed runs wide instead of spinning the car. Driven round the level, the car keeps
  //   within 4 m of the centre line (the road is 5 m each side) through the 30 m bends at up to
  //   17 m/s and runs wide at 20; the top speed needs a 50 m bend. The player brakes for bends.
  // - Grip: frictionSlip 2.5 (the tyres' friction coefficient in Bullet's raycast vehicle) is
  //   well above cornerGrip / g, so at the steering's limit the tyres still hold; rollInfluence
  //   0.1 keeps the sideways force from rolling the car over in a bend.
  Vec3 chassisHalfExtents{0.9f, 0.35f, 2.0f};
  float chassisLift = 0.45f;  // the box's centre above the centre of mass: a low, stable car
  float wheelRadius = 0.4f;
  float wheelWidth = 0.3f;
  float suspensionRestLength = 0.35f;
  float maxEngineForce = 2000;   // newtons on each driven (rear) wheel, at throttle 1
  float maxBrakeForce = 35;      // Bullet's brake impulse on each wheel, at full brake
  float topSpeed = 25;           // m/s forward
  float reverseSpeed = 7;        // m/s backward
  float maxSteerAngle = 0.55f;   // radians at standstill
  float cornerGrip = 12;         // m/s^2 of sideways acceleration that full steering asks for
  float dragCoefficient = 0.4f;  // air drag, newtons per (m/s)^2: 250 N at top speed, light
                                 // enough that the engine's fade, not drag, sets the top speed

  // throttle -1..1 (a negative value brakes while rolling forward, then reverses), steer -1..1
  // (positive turns right). Kept until the next call and applied in every fixed step.
  void SetControls(float throttle, float steer);
  float throttle() const { return throttle_; }
  float steer() const { return steer_; }

  Pose pose() const;
  Vec3 forward() const;           // the chassis's +Z in world space
  Vec3 up() const;                // the chassis's +Y in world space
  float forwardSpeed() const;     // m/s along forward(), negative when reversing
  float steerAngleLimit() const;  // the wheel angle of steer 1 at the current speed
  float wheelBase() const;
  int wheelsOnGround() const;
  // How hard the tyres work at their limit, 0 (easy grip) to 1: the largest of Bullet's loss of
  // grip on the worst wheel, the chassis's sideways slide against its speed, and the cornering
  // load near the grip that full steering asks for. From the last fixed step; 0 off the ground.
  float wheelSlip() const { return slip_; }
  // Hits of the chassis on anything (a wall, the ground when it lands on its side): the count so
  // far, which only grows, and the speed change in m/s that the hardest of the last step with a hit
  // imposed. A hit is a contact that changes the chassis's speed by at least kImpactSpeed in one
  // step; a car resting on its roof does not keep hitting.
  static constexpr float kImpactSpeed = 1.0f;
  uint64_t impacts() const { return impacts_; }
  float lastImpactSpeed() const { return lastImpactSpeed_; }
  // How high the centre of mass stands over flat ground when the car rests on its wheels.
  float rideHeight() const;

  // Brakes the car to rest and holds it there until the driver lets go of the throttle (a
  // finish line asks for it); a reset or Teleport ends the hold at once.
  void BrakeToRest();
  bool holdingAtRest() const { return holding_; }

  // Puts the chassis at the pose, at rest (velocities cleared, suspension relaxed), and moves
  // its object there at once.
  void Teleport(const Pose& pose);

 protected:
  btCollisionShape* BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) override;
  void OnBodyAdded() override;
  void OnBodyRemoving() override;

 private:
  struct Parts;
  class Driven;
  // The engine force and brake of this fixed step, from the controls and the speed.
  void ChooseForces(float speed, float& engine, float& brake);
  // After each fixed step: the slip and the hits of that step.
  void ObserveStep(btCollisionWorld& world);

  std::unique_ptr<Parts> parts_;
  float throttle_ = 0;
  float steer_ = 0;
  bool holding_ = false;
  float slip_ = 0;
  uint64_t impacts_ = 0;
  float lastImpactSpeed_ = 0;
};

}  // namespace engine
