/*
 * Builds a box sensor at the object's world pose on activation and registers it with the host's
 * physics world until deactivation or destruction.
 */
#include "engine/physics/TriggerVolume.h"

#include <btBulletDynamicsCommon.h>

#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Pose.h"

namespace engine {

TriggerVolume::TriggerVolume() = default;
TriggerVolume::TriggerVolume(Vec3 halfExtents) : halfExtents(halfExtents) {}
TriggerVolume::~TriggerVolume() { Release(); }

void TriggerVolume::OnActivate() {
  if (volume_) return;
  shape_ = std::make_unique<btBoxShape>(ToBt(halfExtents));
  volume_ = std::make_unique<btCollisionObject>();
  volume_->setCollisionShape(shape_.get());
  volume_->setWorldTransform(ToBt(WorldPose(object())));
  physics_ = &host().physics;
  physics_->AddTrigger(*this, *volume_);
}

void TriggerVolume::OnDeactivate() { Release(); }

// The world drops its raw pointer before the volume is freed, and the volume goes before the shape
// it uses. Repeat calls return early.
void TriggerVolume::Release() {
  if (!volume_) return;
  physics_->Remove(*volume_);
  volume_.reset();
  shape_.reset();
  physics_ = nullptr;
}

}  // namespace engine
