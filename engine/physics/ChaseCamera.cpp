#include "engine/physics/ChaseCamera.h"

#include <cmath>
#include <numbers>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/Pose.h"

namespace engine {

void ChaseCamera::Follow(bool snap) {
  Object* t = target.get();
  if (!t) return;
  Pose aim = WorldPose(*t);
  float heading = Yaw(aim.rotation);
  float k = snap ? 1.0f : 1.0f - std::exp(-followRate * static_cast<float>(world().clock().deltaTime()));
  // The short way round, whichever side of ±pi the two headings lie.
  yaw_ += std::remainder(heading - yaw_, 2 * std::numbers::pi_v<float>) * k;
  Pose pose = WorldPose(object());
  float wanted = aim.position.y + height;
  float y = snap ? wanted : pose.position.y + (wanted - pose.position.y) * k;
  pose.position = aim.position + Vec3{-std::sin(yaw_), 0, -std::cos(yaw_)} * distance;
  pose.position.y = y;
  pose.rotation = LookRotation(aim.position + Vec3{0, lookHeight, 0} - pose.position);
  SetWorldPose(object(), pose);
}

}  // namespace engine
