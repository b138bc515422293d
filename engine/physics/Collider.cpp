/*
 * Ties a Bullet rigid body's life to the component's activation: activating builds the shape, then
 * the body, then adds it to the physics world, and deactivation or destruction takes these apart
 * again. Without a body, velocities read as zero and setting them does nothing.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Pose.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() { ReleaseBody(); }

void Collider::OnActivate() {
  if (body_) return;
  btCollisionShape* shape = BuildShape(shapes_);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass > 0 ? mass : 0, nullptr, shape, inertia);
  info.m_startWorldTransform = ToBt(WorldPose(object()));
  info.m_friction = friction;
  body_ = std::make_unique<btRigidBody>(info);
  physics_ = &host().physics;
  physics_->AddBody(*this, *body_);
  OnBodyAdded();
}

void Collider::OnDeactivate() { ReleaseBody(); }

void Collider::ReleaseBody() {
  if (!body_) return;
  // The hook runs while the body still exists and is registered; the shapes go last because the
  // body points to them.
  OnBodyRemoving();
  physics_->Remove(*body_);
  body_.reset();
  shapes_.clear();
  physics_ = nullptr;
}

Vec3 Collider::linearVelocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vec3{}; }

Vec3 Collider::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3{}; }

void Collider::SetVelocities(Vec3 linear, Vec3 angular) {
  if (!body_) return;
  body_->setLinearVelocity(ToBt(linear));
  body_->setAngularVelocity(ToBt(angular));
  // Bullet lets resting bodies sleep, and a sleeping one would not move at its new velocity.
  body_->activate(true);
}

}  // namespace engine
