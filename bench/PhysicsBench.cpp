// The physics step of one car beside Bullet's own: the same raycast vehicle (chassis, tuning,
// wheels as engine::Vehicle builds them) at a quarter throttle on a flat ground, stepped once per
// 60 Hz frame, first through the game's PhysicsWorld (pose write-back, trigger bookkeeping) and
// then in a bare Bullet world with nothing of ours around it. Every 10 s of driving, with the
// clock stopped, the car is put back where and as fast as it was after the warm-up, so that it
// drives between about 5 and 30 m/s on its four wheels.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "bench/Measured.h"
#include "engine/Host.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Vehicle.h"

namespace {

constexpr int kWarmUpSteps = 120;  // the car settles on its springs and gets going
constexpr float kThrottle = 0.25f;
constexpr float kGroundHalf = 1000;
constexpr int kStepsBetweenRestarts = 600;

template <class StepOnce>
void TimeSteps(benchmark::State& state, btRigidBody& chassis, StepOnce step) {
  for (int i = 0; i < kWarmUpSteps; ++i) step();
  const btTransform start = chassis.getWorldTransform();
  const btVector3 linear = chassis.getLinearVelocity(), angular = chassis.getAngularVelocity();
  int sinceRestart = 0;
  bench::MeasuredLoop(state, 1, [&] {
    step();
    if (++sinceRestart == kStepsBetweenRestarts) {
      state.PauseTiming();
      chassis.setWorldTransform(start);
      chassis.setLinearVelocity(linear);
      chassis.setAngularVelocity(angular);
      sinceRestart = 0;
      state.ResumeTiming();
    }
  });
}

// The game's car, its chassis reachable for the recentring.
struct BenchVehicle : engine::Vehicle {
  using Collider::body;
};

void BM_PhysicsStepOneCar(benchmark::State& state) {
  {
    engine::Host host;
    engine::Object* ground = host.world.CreateObject("Ground");
    ground->localPosition = {0, -0.5f, 0};
    ground->AddComponent<engine::BoxCollider>(engine::Vec3{kGroundHalf, 0.5f, kGroundHalf});
    engine::Object* car = host.world.CreateObject("Player");
    car->localPosition = {0, 1, 0};
    BenchVehicle* vehicle = car->AddComponent<BenchVehicle>();
    vehicle->SetControls(kThrottle, 0);
    TimeSteps(state, *vehicle->body(), [&host] { host.physics.Step(engine::PhysicsWorld::kFixedStep); });
    state.counters["speed_m_s"] = vehicle->forwardSpeed();
    state.counters["wheels_on_ground"] = vehicle->wheelsOnGround();
  }
}
BENCHMARK(BM_PhysicsStepOneCar)->Unit(benchmark::kMicrosecond)->Repetitions(bench::Repeats(5));

void BM_BulletVehicleStepAlone(benchmark::State& state) {
  const engine::Vehicle car;  // its public settings: the car the game builds
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -9.81f, 0));

  btBoxShape groundShape(btVector3(kGroundHalf, 0.5f, kGroundHalf));
  btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
  groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
  groundInfo.m_friction = 0.8f;
  btRigidBody ground(groundInfo);
  world.addRigidBody(&ground);

  const engine::Vec3 half = car.chassisHalfExtents;
  btBoxShape box(btVector3(half.x, half.y, half.z));
  btCompoundShape chassisShape;
  chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, car.chassisLift, 0)), &box);
  btVector3 inertia(0, 0, 0);
  chassisShape.calculateLocalInertia(car.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo chassisInfo(car.mass, nullptr, &chassisShape, inertia);
  chassisInfo.m_startWorldTransform.setOrigin(btVector3(0, 1, 0));
  chassisInfo.m_friction = car.friction;
  btRigidBody chassis(chassisInfo);
  chassis.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&chassis);

  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = 20;
  tuning.m_suspensionDamping = 2.3f;
  tuning.m_suspensionCompression = 4.4f;
  tuning.m_frictionSlip = 2.5f;
  tuning.m_maxSuspensionForce = 4 * car.mass * 9.81f;
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
  vehicle.setCoordinateSystem(0, 1, 2);
  const float mountY = car.chassisLift - half.y - 0.05f;
  const float x = half.x - 0.3f * car.wheelWidth, z = half.z - car.wheelRadius;
  const btVector3 mounts[4] = {{-x, mountY, z}, {x, mountY, z}, {-x, mountY, -z}, {x, mountY, -z}};
  for (int i = 0; i < 4; ++i)
    vehicle
        .addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), car.suspensionRestLength, car.wheelRadius,
                  tuning, i < 2)
        .m_rollInfluence = 0.1f;
  vehicle.resetSuspension();
  vehicle.applyEngineForce(kThrottle * car.maxEngineForce, 2);
  vehicle.applyEngineForce(kThrottle * car.maxEngineForce, 3);
  world.addAction(&vehicle);

  const btScalar step = static_cast<btScalar>(engine::PhysicsWorld::kFixedStep);
  TimeSteps(state, chassis, [&world, step] { world.stepSimulation(step, 0, step); });
  state.counters["speed_m_s"] = vehicle.getCurrentSpeedKmHour() / 3.6f;
  int onGround = 0;
  for (int i = 0; i < vehicle.getNumWheels(); ++i) onGround += vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact;
  state.counters["wheels_on_ground"] = onGround;
  world.removeAction(&vehicle);
  world.removeRigidBody(&chassis);
  world.removeRigidBody(&ground);
}
BENCHMARK(BM_BulletVehicleStepAlone)->Unit(benchmark::kMicrosecond)->Repetitions(bench::Repeats(5));

}  // namespace
