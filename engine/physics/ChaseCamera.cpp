#include "engine/physics/ChaseCamera.h"

#include <cmath>
#include <numbers>

#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/physics/Pose.h"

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

}  // namespace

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
  pose.rotation = LookRotation(aim.position + Vec3{0, lookHeight, 0} - pose.position);
  SetWorldPose(object(), pose);
}

}  // namespace engine
