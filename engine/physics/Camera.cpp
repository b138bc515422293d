/*
 * Finds the scene's main camera, projects world points to pixels and aims the camera. Projection
 * and aiming read the object's world pose afresh at each call, so no view matrix has to be kept in
 * step with it.
 */
#include "engine/physics/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/physics/Pose.h"

namespace engine {
namespace {
constexpr float kMinDepth = 1e-4f;  // keeps a point in the camera's plane from dividing by zero
}

Camera* Camera::Main() {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  host().world.VisitActiveComponents([&](Component& c) {
    auto* camera = dynamic_cast<Camera*>(&c);
    if (!camera) return false;
    if (!first) first = camera;
    if (camera->object().CompareTag("MainCamera")) tagged = camera;
    return tagged != nullptr;
  });
  return tagged ? tagged : first;
}

Vec3 Camera::position() const { return WorldPose(object()).position; }

ScreenPoint Camera::WorldToScreenPoint(Vec3 world) const {
  Pose pose = WorldPose(object());
  // The conjugate of a unit quaternion is its inverse, so this turns world offsets into the
  // camera's own axes.
  Quat inverse{-pose.rotation.x, -pose.rotation.y, -pose.rotation.z, pose.rotation.w};
  Vec3 local = Rotate(inverse, world - pose.position);
  float depth = local.z;
  float divisor = std::fabs(depth) < kMinDepth ? (depth < 0 ? -kMinDepth : kMinDepth) : depth;
  float halfHeight = Screen::height * 0.5f;
  // Pixels per unit of sideways offset at depth 1: with 60 degrees and a height of 1080, 540 /
  // tan(30 degrees) is about 935.
  float focal = halfHeight / std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  ScreenPoint p;
  p.x = Screen::width * 0.5f + local.x * focal / divisor;
  p.y = halfHeight + local.y * focal / divisor;
  p.z = depth;
  p.behind = depth < 0;
  return p;
}

void Camera::LookAt(Vec3 target) {
  Pose pose = WorldPose(object());
  pose.rotation = LookRotation(target - pose.position);
  SetWorldPose(object(), pose);
}

}  // namespace engine
