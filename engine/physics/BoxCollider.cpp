/*
 * Builds the Bullet box from the half extents; `keep` owns it and the returned pointer only
 * borrows it.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

btCollisionShape* BoxCollider::BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) {
  keep.push_back(std::make_unique<btBoxShape>(ToBt(halfExtents)));
  return keep.back().get();
}

}  // namespace engine
