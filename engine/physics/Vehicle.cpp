#include "engine/physics/Vehicle.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
// Below this speed (m/s) a throttle against the direction of travel reverses instead of braking.
constexpr float kStandstill = 0.5f;
// Slower than this (m/s) the car counts as at rest for the hold at a finish.
constexpr float kAtRest = 0.3f;
// The engine's force fades out over this share of the speed limit just below it.
constexpr float kFadeShare = 0.25f;
// A released car's rolling resistance, as a share of the full brake: it rolls to rest.
constexpr float kRollingBrake = 0.12f;

// 1 well below the limit, 0 at it and above.
float Headroom(float speed, float limit) {
  if (limit <= 0) return 0;
  return std::clamp((limit - speed) / (kFadeShare * limit), 0.0f, 1.0f);
}

// The tyres count as sliding from a sideways share of the speed (over a walking-pace floor) of
// kSlideStart, fully at kFullSlideShare: a spin, a slide along a wall.
constexpr float kFullSlideShare = 0.35f;
constexpr float kSlideFloor = 4.0f;
constexpr float kSlideStart = 0.08f;
// A raycast car grips in every bend the steering allows, so the tyres also count as working at
// their limit from this share of the cornering grip that full steering asks for, fully at 1.
constexpr float kCorneringStart = 0.7f;

// Wheel mounts sit just under the chassis box, so no wheel ray starts inside the car's own body.
float MountHeight(const Vehicle& v) { return v.chassisLift - v.chassisHalfExtents.y - 0.05f; }

}  // namespace

// Bullet's raycast vehicle, driven from the component's controls and slowed by air drag in each
// fixed step: the brake-or-reverse choice and the engine's fade follow the speed as it changes.
class Vehicle::Driven : public btRaycastVehicle {
 public:
  Driven(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* caster, Vehicle& owner)
      : btRaycastVehicle(tuning, chassis, caster), owner_(owner) {}

  void updateAction(btCollisionWorld* world, btScalar step) override {
    ApplyControls();
    btRigidBody* chassis = getRigidBody();
    btVector3 v = chassis->getLinearVelocity();
    // An impulse, not a force: Bullet has already integrated this step's forces when it runs the
    // actions, and clears them at the end of the step, so a force set here would never act.
    chassis->applyCentralImpulse(-v * v.length() * owner_.dragCoefficient * step);
    btRaycastVehicle::updateAction(world, step);
    owner_.ObserveStep(*world);
  }

  void ApplyControls() {
    float engine = 0, brake = 0;
    owner_.ChooseForces(owner_.forwardSpeed(), engine, brake);
    for (int i = 0; i < 4; ++i) setBrake(brake, i);
    applyEngineForce(engine, kRearLeft);
    applyEngineForce(engine, kRearRight);
    float angle = owner_.steer() * owner_.steerAngleLimit();
    setSteeringValue(angle, kFrontLeft);
    setSteeringValue(angle, kFrontRight);
  }

 private:
  Vehicle& owner_;
};

void Vehicle::ChooseForces(float speed, float& engine, float& brake) {
  engine = 0;
  brake = 0;
  if (holding_) {
    if (std::fabs(speed) < kAtRest && throttle_ == 0) {
      holding_ = false;
    } else {
      brake = maxBrakeForce;
      return;
    }
  }
  if (throttle_ > 0) {
    if (speed < -kStandstill)
      brake = throttle_ * maxBrakeForce;
    else
      engine = throttle_ * maxEngineForce * Headroom(speed, topSpeed);
  } else if (throttle_ < 0) {
    if (speed > kStandstill)
      brake = -throttle_ * maxBrakeForce;
    else
      engine = throttle_ * maxEngineForce * 0.5f * Headroom(-speed, reverseSpeed);
  } else {
    brake = kRollingBrake * maxBrakeForce;
  }
}

struct Vehicle::Parts {
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<Driven> vehicle;
};

void Vehicle::ObserveStep(btCollisionWorld& world) {
  auto* v = parts_->vehicle.get();
  btRigidBody* chassis = body();
  if (!v || !chassis) return;
  float grip = 1;
  for (int i = 0; i < v->getNumWheels(); ++i) {
    const btWheelInfo& w = v->getWheelInfo(i);
    if (w.m_raycastInfo.m_isInContact) grip = std::min(grip, static_cast<float>(w.m_skidInfo));
  }
  float slide = 0;
  if (wheelsOnGround() > 0) {
    const btVector3 velocity = chassis->getLinearVelocity();
    const btVector3 right = chassis->getWorldTransform().getBasis().getColumn(0);
    const float sideways = std::fabs(static_cast<float>(velocity.dot(right)));
    const float share = sideways / std::max(static_cast<float>(velocity.length()), kSlideFloor);
    slide = std::clamp((share - kSlideStart) / (kFullSlideShare - kSlideStart), 0.0f, 1.0f);
    const btVector3 up = chassis->getWorldTransform().getBasis().getColumn(1);
    const float sidewaysPull = std::fabs(static_cast<float>(chassis->getAngularVelocity().dot(up) * velocity.length()));
    const float load = sidewaysPull / cornerGrip;
    slide = std::max(slide, std::clamp((load - kCorneringStart) / (1 - kCorneringStart), 0.0f, 1.0f));
  }
  slip_ = std::max(1 - grip, slide);

  // This step's contacts of the chassis, with the impulses the solver gave them.
  float hardest = 0;
  btDispatcher* dispatcher = world.getDispatcher();
  for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (manifold->getBody0() != chassis && manifold->getBody1() != chassis) continue;
    float impulse = 0;
    for (int p = 0; p < manifold->getNumContacts(); ++p) impulse += manifold->getContactPoint(p).getAppliedImpulse();
    hardest = std::max(hardest, impulse * static_cast<float>(chassis->getInvMass()));
  }
  if (hardest >= kImpactSpeed) {
    ++impacts_;
    lastImpactSpeed_ = hardest;
  }
}

Vehicle::Vehicle() : parts_(std::make_unique<Parts>()) {
  mass = 800;
  friction = 0.6f;
}

Vehicle::~Vehicle() { ReleaseBody(); }

btCollisionShape* Vehicle::BuildShape(std::vector<std::unique_ptr<btCollisionShape>>& keep) {
  keep.push_back(std::make_unique<btBoxShape>(ToBt(chassisHalfExtents)));
  btCollisionShape* box = keep.back().get();
  auto compound = std::make_unique<btCompoundShape>();
  compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, chassisLift, 0)), box);
  keep.push_back(std::move(compound));
  return keep.back().get();
}

void Vehicle::OnBodyAdded() {
  btRigidBody* chassis = body();
  chassis->setActivationState(DISABLE_DEACTIVATION);
  auto& tuning = parts_->tuning;
  tuning.m_suspensionStiffness = 20;
  tuning.m_suspensionDamping = 2.3f;
  tuning.m_suspensionCompression = 4.4f;
  tuning.m_frictionSlip = 2.5f;
  tuning.m_maxSuspensionForce = 4 * mass * 9.81f;
  parts_->raycaster = std::make_unique<btDefaultVehicleRaycaster>(&physics()->dynamics());
  parts_->vehicle = std::make_unique<Driven>(tuning, chassis, parts_->raycaster.get(), *this);
  auto& v = *parts_->vehicle;
  v.setCoordinateSystem(0, 1, 2);

  const float mountY = MountHeight(*this);
  const float x = chassisHalfExtents.x - 0.3f * wheelWidth;
  const float z = chassisHalfExtents.z - wheelRadius;
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  const btVector3 mounts[4] = {{-x, mountY, z}, {x, mountY, z}, {-x, mountY, -z}, {x, mountY, -z}};
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = v.addWheel(mounts[i], down, axle, suspensionRestLength, wheelRadius, tuning, i < 2);
    w.m_rollInfluence = 0.1f;
  }
  v.resetSuspension();
  physics()->AddAction(v);
}

void Vehicle::OnBodyRemoving() {
  if (!parts_->vehicle) return;
  physics()->RemoveAction(*parts_->vehicle);
  parts_->vehicle.reset();
  parts_->raycaster.reset();
}

void Vehicle::SetControls(float throttle, float steer) {
  throttle_ = std::clamp(std::isfinite(throttle) ? throttle : 0.0f, -1.0f, 1.0f);
  steer_ = std::clamp(std::isfinite(steer) ? steer : 0.0f, -1.0f, 1.0f);
  if (parts_->vehicle) parts_->vehicle->ApplyControls();
}

Pose Vehicle::pose() const { return body() ? FromBt(body()->getWorldTransform()) : WorldPose(object()); }

Vec3 Vehicle::forward() const { return Rotate(pose().rotation, {0, 0, 1}); }

Vec3 Vehicle::up() const { return Rotate(pose().rotation, {0, 1, 0}); }

float Vehicle::forwardSpeed() const {
  if (!body()) return 0;
  Vec3 v = linearVelocity(), f = forward();
  return v.x * f.x + v.y * f.y + v.z * f.z;
}

float Vehicle::steerAngleLimit() const {
  float v = forwardSpeed();
  if (v * v < 1e-3f) return maxSteerAngle;
  return std::min(maxSteerAngle, std::atan(wheelBase() * cornerGrip / (v * v)));
}

float Vehicle::wheelBase() const { return 2 * (chassisHalfExtents.z - wheelRadius); }

int Vehicle::wheelsOnGround() const {
  auto* v = parts_->vehicle.get();
  if (!v) return 0;
  int n = 0;
  for (int i = 0; i < v->getNumWheels(); ++i) n += v->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  return n;
}

float Vehicle::rideHeight() const { return suspensionRestLength + wheelRadius - MountHeight(*this); }

void Vehicle::BrakeToRest() { holding_ = true; }

void Vehicle::Teleport(const Pose& pose) {
  holding_ = false;
  SetWorldPose(object(), pose);
  btRigidBody* chassis = body();
  if (!chassis) return;
  btTransform t = ToBt(pose);
  chassis->setWorldTransform(t);
  chassis->setInterpolationWorldTransform(t);
  chassis->setLinearVelocity(btVector3(0, 0, 0));
  chassis->setAngularVelocity(btVector3(0, 0, 0));
  chassis->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  chassis->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  chassis->clearForces();
  physics()->dynamics().updateSingleAabb(chassis);
  if (auto* v = parts_->vehicle.get()) {
    v->resetSuspension();
    for (int i = 0; i < v->getNumWheels(); ++i) v->updateWheelTransform(i, false);
  }
}

}  // namespace engine
