#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct PhysicsWorld::Impl {
  double accumulator = 0;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(double gameDelta) { impl_->accumulator += gameDelta; }

}  // namespace engine
