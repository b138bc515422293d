#pragma once
// Pose: a position and a rotation in world space, and the helpers that move between an object's
// local transform (relative to its parents) and world space. Plain values; used by the physics
// components, the cameras and the content that lays out the 3D scene.
#include "engine/Math.h"

namespace engine {

class Object;

struct Pose {
  Vec3 position;
  Quat rotation;
};

// The object's pose in world space, composed up its parent chain (scales apply to positions).
Pose WorldPose(const Object& object);
// Sets the object's local transform so that its world pose becomes the given one.
void SetWorldPose(Object& object, const Pose& pose);

Quat AxisAngle(Vec3 axis, float radians);
// A turn about the vertical axis; positive turns +Z (forward) toward +X (right).
Quat YawRotation(float radians);
Quat Multiply(Quat a, Quat b);  // a after b
Vec3 Rotate(Quat q, Vec3 v);
// The heading about the vertical axis of the rotation's forward (+Z) direction.
float Yaw(Quat q);
// The rotation that turns +Z toward forward, keeping +Y as close to up as it can.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

}  // namespace engine
