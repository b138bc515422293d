#include "engine/physics/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Pose.h"
#include "engine/physics/TriggerVolume.h"

namespace engine {
namespace {

// The view's height over its width on a landscape phone, which the distances are set for.
constexpr float kLandscape = 9.0f / 16.0f;

// A narrower screen sees less to the sides at the same vertical field of view: the camera
// stands further back (and higher) so the road around the car still shows; by the square root
// of how much narrower, so a portrait phone does not shrink the car to a speck.
float PullBack() {
  if (Screen::width <= 0 || Screen::height <= 0) return 1;
  float narrower = static_cast<float>(Screen::height) / static_cast<float>(Screen::width) / kLandscape;
  return narrower > 1 ? std::sqrt(narrower) : 1.0f;
}

// How far above and below the camera the boxes it looks for may reach: a box whose top is more
// than kReachAbove over it lifts it from further than the query looks (no such box stands in
// the level: the highest, the finish, is about a metre over a landscape camera).
constexpr float kReachAbove = 4;
constexpr float kReachBelow = 50;

bool Under(const Object& object, const Object* ancestor) {
  for (const Object* o = &object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

float ChaseCamera::ClearHeightAt(Vec3 point) const {
  const Object* own = target.get();
  float needed = -std::numeric_limits<float>::infinity();
  // What can matter: boxes the glide reaches, from as far as a box a few metres over the camera
  // would lift it, and that do not lie wholly above the camera's clearance.
  const float reach = clearance + kReachAbove / climb;
  host().physics.FindNear({point.x - reach, point.y - kReachBelow, point.z - reach},
                          {point.x + reach, point.y + clearance, point.z + reach}, near_);
  for (Component* c : near_) {
    Vec3 half;
    if (auto* box = dynamic_cast<BoxCollider*>(c))
      half = box->halfExtents;
    else if (auto* volume = dynamic_cast<TriggerVolume*>(c))
      half = volume->halfExtents;
    else
      continue;
    const Object& o = c->object();
    if (own && Under(o, own)) continue;
    const Pose pose = WorldPose(o);
    const Quat inverse{-pose.rotation.x, -pose.rotation.y, -pose.rotation.z, pose.rotation.w};
    const Vec3 local = Rotate(inverse, point - pose.position);
    // How far outside the box's footprint (grown by the clearance) the point lies.
    const float outside =
        std::max({std::fabs(local.x) - half.x - clearance, std::fabs(local.z) - half.z - clearance, 0.0f});
    // Boxes are upright in this world (the road, walls, gates turn about the vertical only).
    const float top = pose.position.y + half.y, bottom = pose.position.y - half.y;
    // A box well above the camera (a sign it passes under) is not in its way.
    if (point.y > bottom - clearance) needed = std::max(needed, top + clearance - outside * climb);
  }
  return needed;
}

void ChaseCamera::Follow(bool snap) {
  Object* t = target.get();
  if (!t) return;
  Pose aim = WorldPose(*t);
  float heading = Yaw(aim.rotation);
  float k = snap ? 1.0f : 1.0f - std::exp(-followRate * static_cast<float>(world().clock().deltaTime()));
  // The short way round, whichever side of ±pi the two headings lie.
  yaw_ += std::remainder(heading - yaw_, 2 * std::numbers::pi_v<float>) * k;
  Pose pose = WorldPose(object());
  const float back = PullBack();
  float wanted = aim.position.y + height * back;
  float y = snap ? wanted : pose.position.y + (wanted - pose.position.y) * k;
  pose.position = aim.position + Vec3{-std::sin(yaw_), 0, -std::cos(yaw_)} * (distance * back);
  pose.position.y = y;
  pose.position.y = std::max(y, ClearHeightAt(pose.position));
  pose.rotation = LookRotation(aim.position + Vec3{0, lookHeight, 0} - pose.position);
  SetWorldPose(object(), pose);
}

}  // namespace engine
