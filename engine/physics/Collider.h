#pragma once
// Collider: the base of the components that put a solid body into the physics world (BoxCollider,
// the Vehicle's chassis). It owns the body and its shapes while it is active: they are built and
// added to the Host's PhysicsWorld on activation, at the object's pose, and leave the world on
// deactivation or destruction. Trigger volumes report entering bodies as their Collider, whose
// object carries the tag the game compares.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Set before activation; a body already in the world keeps the values it was built with.
  float mass = 0;  // 0: static
  float friction = 0.8f;

  bool inWorld() const { return body_ != nullptr; }
  bool isDynamic() const { return mass > 0; }
  // The body's velocities, zero while not in the world.
  Vec3 linearVelocity() const;
  Vec3 angularVelocity() const;
  void SetVelocities(Vec3 linear, Vec3 angular);

 protected:
  // The shape of the body, built on each activation; the Collider keeps every shape it returns
  // (a compound's children too) alive with the body.
  virtual btCollisionShape* BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) = 0;
  // Called after the body joined the world and before it leaves it.
  virtual void OnBodyAdded() {}
  virtual void OnBodyRemoving() {}

  void OnActivate() override;
  void OnDeactivate() override;

  btRigidBody* body() const { return body_.get(); }
  PhysicsWorld* physics() const { return physics_; }
  // Takes the body out of the world and frees it; derived destructors call it while their own
  // parts still exist, since OnBodyRemoving is virtual.
  void ReleaseBody();

 private:
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::unique_ptr<btRigidBody> body_;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
