/*
 * Converts between parent-relative transforms and world space by composing the parent chain in
 * Bullet's math. ParentWorld gathers the ancestors' rigid transform and, separately, their
 * per-axis scale product. WorldPose applies both to the local values; SetWorldPose undoes them in
 * the opposite order, rigid transform first, then scale.
 */
#include "engine/physics/Pose.h"

#include <LinearMath/btMatrix3x3.h>

#include <cmath>

#include "engine/Object.h"
#include "engine/physics/BulletConvert.h"

namespace engine {
namespace {

btTransform LocalTransform(const Object& o, btVector3& scaleOut) {
  scaleOut = ToBt(o.localScale);
  return btTransform(ToBt(o.localRotation), ToBt(o.localPosition));
}

// The parent chain's transform and accumulated scale, applied to a child's local values.
void ParentWorld(const Object& object, btTransform& transform, btVector3& scale) {
  transform.setIdentity();
  scale = btVector3(1, 1, 1);
  const Object* chain[64];
  int n = 0;
  for (const Object* p = object.parent(); p && n < 64; p = p->parent()) chain[n++] = p;
  for (int i = n - 1; i >= 0; --i) {
    btVector3 localScale;
    btTransform local = LocalTransform(*chain[i], localScale);
    // The offset is stretched only by the scales above this level; its own scale joins afterwards,
    // for its children. Under a root with scale 2, a child at x = 3 lands 6 from the root.
    local.setOrigin(local.getOrigin() * scale);
    transform = transform * local;
    scale *= localScale;
  }
}

}  // namespace

Pose WorldPose(const Object& object) {
  btTransform parent;
  btVector3 scale;
  ParentWorld(object, parent, scale);
  btVector3 ignored;
  btTransform local = LocalTransform(object, ignored);
  local.setOrigin(local.getOrigin() * scale);
  return FromBt(parent * local);
}

void SetWorldPose(Object& object, const Pose& pose) {
  btTransform parent;
  btVector3 scale;
  ParentWorld(object, parent, scale);
  btTransform local = parent.inverse() * ToBt(pose);
  btVector3 origin = local.getOrigin();
  // An axis with zero scale cannot be divided back, so its offset stays as it is.
  for (int i = 0; i < 3; ++i)
    if (scale[i] != 0) origin[i] /= scale[i];
  object.localPosition = FromBt(origin);
  object.localRotation = FromBt(local.getRotation());
}

Quat AxisAngle(Vec3 axis, float radians) { return FromBt(btQuaternion(ToBt(axis).normalized(), radians)); }

Quat YawRotation(float radians) { return AxisAngle({0, 1, 0}, radians); }

Quat Multiply(Quat a, Quat b) { return FromBt(ToBt(a) * ToBt(b)); }

Vec3 Rotate(Quat q, Vec3 v) { return FromBt(quatRotate(ToBt(q), ToBt(v))); }

float Yaw(Quat q) {
  Vec3 forward = Rotate(q, {0, 0, 1});
  if (std::hypot(forward.x, forward.z) < 1e-3f) {
    // Pointing straight up or down: the roof or the floor shows the heading instead.
    Vec3 up = Rotate(q, {0, 1, 0});
    // Nose up, the roof faces backward, so its opposite gives the heading; nose down, the roof
    // itself does.
    forward = forward.y < 0 ? up : up * -1.0f;
  }
  return std::atan2(forward.x, forward.z);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  btVector3 f = ToBt(forward);
  // A near-zero forward has no direction to normalize and yields the default Quat.
  if (f.length2() < 1e-12f) return {};
  f.normalize();
  btVector3 r = ToBt(up).cross(f);
  if (r.length2() < 1e-12f) r = btVector3(0, 0, 1).cross(f);  // looking straight up or down
  r.normalize();
  btVector3 u = f.cross(r);
  btMatrix3x3 basis(r.x(), u.x(), f.x(), r.y(), u.y(), f.y(), r.z(), u.z(), f.z());
  btQuaternion q;
  basis.getRotation(q);
  return FromBt(q);
}

}  // namespace engine
