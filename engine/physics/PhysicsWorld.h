#pragma once
// PhysicsWorld: rigid bodies, the raycast vehicle and trigger volumes on Bullet. Owned by the Host
// and stepped by Host::Frame at a fixed rate in game time (so a time scale slows it), inside the
// frame. The physics components (BoxCollider, TriggerVolume, Vehicle) register their Bullet
// objects here while they are active and take them out when they stop being active or die; the
// world never owns a component and never keeps one across its unregistration.
//
// Each fixed step: Bullet steps once, every dynamic body's object takes its body's pose, then the
// colliders that began to overlap a trigger in this step are reported to the trigger's object
// (OnTriggerEnter on each of its active components), in registration order. A pair that stays
// overlapping is reported once; leaving and entering again reports again.
//
// Deterministic: no wall clock, one fixed step size, and Bullet sees the same objects in the same
// order for the same inputs.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btActionInterface;

namespace engine {

class Collider;
class Component;
class TriggerVolume;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static constexpr double kFixedStep = 1.0 / 60.0;
  // A frame longer than this many steps (a hitch) drops the rest instead of catching up.
  static constexpr int kMaxStepsPerFrame = 30;

  // Runs as many fixed steps as the game time of this frame covers, then reports trigger entries.
  void Step(double gameDelta);

  uint64_t stepCount() const;
  Vec3 gravity() const;

  // The first static body (ground, road, wall) on the segment from `from` to `to`: where it is
  // hit and the surface's normal there. Moving bodies and trigger volumes are not seen.
  struct RayHit {
    Vec3 point;
    Vec3 normal;
  };
  std::optional<RayHit> CastRayAtStatic(Vec3 from, Vec3 to) const;

  // The colliders and trigger volumes whose bounds overlap the box from `min` to `max` (what
  // stands near a point: the chase camera's clearance), into `out`, which is cleared first and
  // keeps its capacity, so a query each frame allocates nothing once it has grown.
  void FindNear(Vec3 min, Vec3 max, std::vector<Component*>& out) const;

  // Registration, used by the physics components. A body is dynamic when its mass is positive;
  // only dynamic bodies write their pose back to their object.
  void AddBody(Collider& owner, btRigidBody& body);
  void AddTrigger(TriggerVolume& owner, btCollisionObject& volume);
  void AddAction(btActionInterface& action);
  void Remove(btCollisionObject& object);
  void RemoveAction(btActionInterface& action);
  btDiscreteDynamicsWorld& dynamics();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
