#include "engine/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/Route.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleInput.h"
#include "engine/physics/VehicleReset.h"

namespace engine {
namespace {

// The road is flat enough that the autopilot works on the ground plane.
Vec2 Flat(Vec3 v) { return {v.x, v.z}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Len(Vec2 a) { return std::sqrt(Dot(a, a)); }

float HeadingChange(Vec2 a, Vec2 b) { return std::fabs(std::atan2(a.x * b.y - a.y * b.x, Dot(a, b))); }

}  // namespace

void VehicleController::OnFrame() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  if (!vehicle) return;
  if (VehicleInput::resetRequested) {
    VehicleInput::resetRequested = false;
    if (auto* reset = GetComponent<VehicleReset>()) reset->ResetOrientation();
  }
  if (!VehicleInput::autopilot) {
    engaged_ = false;
    Controls c = Player(*vehicle, static_cast<float>(world().clock().deltaTime()));
    vehicle->SetControls(c.throttle, c.steer);
    return;
  }
  Controls c = Autopilot(*vehicle);
  steer_ = c.steer;  // the player takes over from where the autopilot left the wheel
  vehicle->SetControls(c.throttle, c.steer);
}

VehicleController::Controls VehicleController::Player(const Vehicle& vehicle, float dt) {
  const float wanted = std::isfinite(VehicleInput::steer) ? std::clamp(VehicleInput::steer, -1.0f, 1.0f) : 0.0f;
  // Away from the middle at steerRate, toward it (or across it) at centreRate.
  const bool outward = wanted * steer_ >= 0 && std::fabs(wanted) > std::fabs(steer_);
  const float step = (outward ? steerRate : centreRate) * dt;
  steer_ += std::clamp(wanted - steer_, -step, step);

  Controls c{VehicleInput::throttle, steer_};
  if (steeringAssist && c.throttle > 0 && steer_ != 0) {
    const float limit = vehicle.topSpeed - (vehicle.topSpeed - assistCornerSpeed) * std::fabs(steer_);
    const float over = vehicle.forwardSpeed() - limit;
    // Off the accelerator as the speed nears the limit, a light brake past it.
    if (over > -1) c.throttle = std::clamp(-over * 0.3f, -0.6f, c.throttle);
  }
  return c;
}

float VehicleController::Along(size_t i, Vec3 p) const {
  Vec2 a = Flat(waypoints[i]), b = Flat(waypoints[i + 1]);
  Vec2 ab = b - a;
  float len2 = Dot(ab, ab);
  return len2 > 0 ? Dot(Flat(p) - a, ab) / len2 : 1.0f;
}

void VehicleController::SnapToNearestSegment(Vec3 p) {
  if (auto nearest = NearestOnRoute(waypoints, p)) segment_ = nearest->segment;
  pastFinish_ = false;
}

float VehicleController::OffLine(Vec3 p) const {
  float t = std::clamp(Along(segment_, p), 0.0f, 1.0f);
  Vec3 on = waypoints[segment_] + (waypoints[segment_ + 1] - waypoints[segment_]) * t;
  return Len(Flat(on) - Flat(p));
}

Vec3 VehicleController::PointAhead(float along, float distance) const {
  size_t i = segment_;
  Vec3 at = waypoints[i] + (waypoints[i + 1] - waypoints[i]) * std::clamp(along, 0.0f, 1.0f);
  while (true) {
    Vec3 end = waypoints[i + 1];
    float left = Len(Flat(end) - Flat(at));
    if (distance <= left || i + 2 >= waypoints.size()) {
      if (left <= 0) return end;
      return at + (end - at) * std::min(1.0f, distance / left);
    }
    distance -= left;
    at = end;
    ++i;
  }
}

VehicleController::Controls VehicleController::Autopilot(const Vehicle& vehicle) {
  Controls c;
  float speed = vehicle.forwardSpeed();
  if (waypoints.size() < 2) {
    c.throttle = speed > 0.5f ? -1.0f : 0.0f;
    return c;
  }
  Vec3 position = vehicle.pose().position;
  // Far from its segment the car was moved (a reset puts it back on the road anywhere): the
  // line is picked up again where the car is.
  if (!engaged_ || OffLine(position) > lostLine) {
    SnapToNearestSegment(position);
    engaged_ = true;
  }
  float along = Along(segment_, position);
  while (along >= 1 && segment_ + 2 < waypoints.size()) along = Along(++segment_, position);
  if (along >= 1) pastFinish_ = true;
  if (pastFinish_) {
    c.throttle = speed > 0.5f ? -1.0f : 0.0f;
    return c;
  }

  // Pure pursuit: the wheel angle that puts the car on an arc through the point ahead.
  float reach = lookAhead + 0.4f * std::fabs(speed);
  Vec2 toTarget = Flat(PointAhead(along, reach)) - Flat(position);
  Vec2 fwd = Flat(vehicle.forward());
  if (Len(fwd) < 1e-3f) return c;  // standing on its nose: nothing sensible to steer
  Vec2 right{fwd.y, -fwd.x};
  float alpha = std::atan2(Dot(toTarget, right), Dot(toTarget, fwd));
  float distance = std::max(Len(toTarget), 1.0f);
  float wheelAngle = std::atan(2 * vehicle.wheelBase() * std::sin(alpha) / distance);
  float limit = vehicle.steerAngleLimit();
  c.steer = std::clamp(limit > 0 ? wheelAngle / limit : 0.0f, -1.0f, 1.0f);

  // Slow down for the bend coming up: how much the line turns over the next stretch.
  Vec3 near = PointAhead(along, 8), far = PointAhead(along, 30);
  Vec2 now = Flat(near) - Flat(position), then = Flat(far) - Flat(near);
  float turn = Len(now) > 0.1f && Len(then) > 0.1f ? HeadingChange(now, then) : 0.0f;
  float target = cruiseSpeed - (cruiseSpeed - cornerSpeed) * std::clamp(turn / 1.0f, 0.0f, 1.0f);
  c.throttle = std::clamp((target - speed) * 0.5f, -1.0f, 1.0f);
  return c;
}

}  // namespace engine
