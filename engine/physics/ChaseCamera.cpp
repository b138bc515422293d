#include "engine/physics/ChaseCamera.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/Pose.h"

namespace engine {

void ChaseCamera::Follow(bool snap) {
  Object* t = target.get();
  if (!t) return;
  Pose aim = WorldPose(*t);
  float yaw = Yaw(aim.rotation);
  Vec3 desired = aim.position + Vec3{-std::sin(yaw), 0, -std::cos(yaw)} * distance + Vec3{0, height, 0};
  Pose pose = WorldPose(object());
  float k = snap ? 1.0f : 1.0f - std::exp(-followRate * static_cast<float>(world().clock().deltaTime()));
  pose.position = pose.position + (desired - pose.position) * k;
  Vec3 lookAt = aim.position + Vec3{0, lookHeight, 0};
  pose.rotation = LookRotation(lookAt - pose.position);
  SetWorldPose(object(), pose);
}

}  // namespace engine
