#pragma once
// BoxCollider: a box-shaped rigid body on its object: static (mass 0: ground, road pieces,
// walls) or dynamic (a positive mass: the physics world then moves the object every step).
// Lives as long as its component; see Collider for when the body is in the world.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 halfExtents, float mass = 0) : halfExtents(halfExtents) { this->mass = mass; }

  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // about the object's origin, in its rotation

 protected:
  btCollisionShape* BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) override;
};

}  // namespace engine
