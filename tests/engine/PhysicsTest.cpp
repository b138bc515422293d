// Physics on Bullet: fixed steps in game time, trigger entries, the vehicle, its reset, cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BrakeZone.h"
#include "engine/physics/Camera.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/physics/Pose.h"
#include "engine/physics/Route.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleInput.h"
#include "engine/physics/VehicleReset.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Runs bodies, trigger volumes, vehicles and cameras in a Host frame by frame and checks where
// they end up. Helper functions build the ground, boxes, cars and zones; a test then sets controls
// or velocities, advances time and compares poses, speeds or recorded trigger entries. Controls
// set on a vehicle stay in force until they are changed, so a long run needs them set once. The
// player's input is static and shared by every Host, which is why the fixture clears it around
// each test, while tests that compare runs build a fresh Host for each. Lengths are in metres and
// forward is +Z at yaw zero.
class EntryRecorder : public Component {
 public:
  std::vector<std::string> tags;
  bool destroysWhatEnters = false;
  void OnTriggerEnter(Collider& other) override {
    tags.push_back(other.object().tag());
    if (destroysWhatEnters) world().Destroy(&other.object());
  }
};

Object* AddGround(World& world) {
  Object* ground = world.CreateObject("Ground");
  // Box sizes are half extents, so a centre at -0.5 with a half height of 0.5 puts the top face at
  // y = 0. The ground reaches 300 m from the origin along x and z.
  ground->localPosition = {0, -0.5f, 0};
  ground->AddComponent<BoxCollider>(Vec3{300, 0.5f, 300});
  return ground;
}

Object* AddBox(World& world, std::string name, Vec3 at, float mass, std::string tag = "Untagged") {
  Object* box = world.CreateObject(std::move(name));
  // The position is the box's centre. With a half height of 0.5, a box resting on the ground
  // therefore settles at y = 0.5. A mass of 0 makes it immovable.
  box->localPosition = at;
  box->SetTag(std::move(tag));
  box->AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f}, mass);
  return box;
}

Object* AddCar(World& world, Vec3 at, Quat rotation = {}) {
  Object* car = world.CreateObject("Player");
  car->SetTag("Player");
  // Placed before the components are added, because outside a build scope their creation hooks run
  // inside AddComponent and should already find the car at its starting pose.
  car->localPosition = at;
  car->localRotation = rotation;
  car->AddComponent<Vehicle>();
  car->AddComponent<VehicleReset>();
  return car;
}

// A 4 x 2 x 4 trigger volume standing on the ground at the origin.
Object* AddZone(World& world) {
  Object* zone = world.CreateObject("Zone");
  zone->localPosition = {0, 1, 0};
  zone->AddComponent<TriggerVolume>(Vec3{2, 1, 2});
  return zone;
}

// Wraps the difference into the range from -pi to pi, so headings on either side of the seam
// compare as close: 3.1 and -3.1 differ by 6.2, which comes out as about -0.083.
float AngleBetween(float a, float b) { return std::remainder(a - b, 2 * std::numbers::pi_v<float>); }

class Physics : public ::testing::Test {
 protected:
  void SetUp() override { VehicleInput::Clear(); }
  void TearDown() override { VehicleInput::Clear(); }
  Host host;
  // Declared after host because members are initialised in order of declaration, and this one
  // binds to a part of it.
  World& world = host.world;
};

TEST_F(Physics, BodyFallingIntoATriggerIsReportedOnceToEveryActiveComponentWhileItStaysInside) {
  AddGround(world);
  Object* zone = AddZone(world);
  auto* first = zone->AddComponent<EntryRecorder>();
  auto* second = zone->AddComponent<EntryRecorder>();
  auto* disabled = zone->AddComponent<EntryRecorder>();
  disabled->SetEnabled(false);
  Object* box = AddBox(world, "Crate", {0, 6, 0}, 10, "Crate");

  // The volume reaches up to y = 2, so the box starts well above it and then spends most of the
  // run inside. A list with one entry shows that staying inside is not reported again.
  host.RunFor(4);  // falls through the volume's top, lands on the ground inside it, rests there

  EXPECT_NEAR(box->localPosition.y, 0.5f, 0.05f);
  EXPECT_EQ(first->tags, std::vector<std::string>{"Crate"});
  EXPECT_EQ(second->tags, std::vector<std::string>{"Crate"});
  EXPECT_TRUE(disabled->tags.empty());
}

TEST_F(Physics, TriggerReportsEachEnteringBodyWithItsTagAndAgainAfterItLeftAndCameBack) {
  AddGround(world);
  Object* zone = AddZone(world);
  auto* recorder = zone->AddComponent<EntryRecorder>();
  // Dropped from half the height of the crate, so it enters first and the order of the tags is
  // fixed.
  AddBox(world, "Car", {-1, 4, 0}, 5, "Player");
  Object* crate = AddBox(world, "Crate", {1, 8, 0}, 5, "Crate");
  host.RunFor(3);
  EXPECT_EQ(recorder->tags, (std::vector<std::string>{"Player", "Crate"}));

  crate->GetComponent<Collider>()->SetVelocities({0, 0, 12}, {});  // slides out of the volume
  host.RunFor(2);
  // The volume ends at z = 2 and the crate's half depth is 0.5, so beyond 2.5 it is fully outside.
  // Without having left, its return would not count as a new entry.
  ASSERT_GT(crate->localPosition.z, 3);
  crate->localPosition = {1, 8, 0};  // and falls back in
  // Switching the object off and on makes the physics body take up the position just written.
  crate->SetActive(false);
  crate->SetActive(true);
  host.RunFor(3);
  EXPECT_EQ(recorder->tags, (std::vector<std::string>{"Player", "Crate", "Crate"}));
}

TEST_F(Physics, DestroyedObjectsBodyLeavesTheWorldAtTheEndOfTheFrame) {
  AddGround(world);
  // Mass 0, so the table holds still. Its top is at y = 1, which puts the cup's centre at 1.5
  // while it stands there and at 0.5 once the table is gone.
  Object* table = AddBox(world, "Table", {0, 0.5f, 0}, 0);
  Object* cup = AddBox(world, "Cup", {0, 1.5f, 0}, 1);
  host.RunFor(1);
  EXPECT_NEAR(cup->localPosition.y, 1.5f, 0.05f);
  Ref<Object> tableRef(table);
  world.Destroy(table);
  host.RunFor(2);
  EXPECT_FALSE(tableRef);
  EXPECT_NEAR(cup->localPosition.y, 0.5f, 0.05f);
}

TEST_F(Physics, BodyDestroyedByOneTriggersHookIsNotReportedToTheNext) {
  AddGround(world);
  auto* destroyer = AddZone(world)->AddComponent<EntryRecorder>();
  destroyer->destroysWhatEnters = true;
  // A second volume in the same place, so the crate enters both at the same moment. The first hook
  // destroys it, and though it exists until the end of the frame, the second must not hear of it.
  auto* next = AddZone(world)->AddComponent<EntryRecorder>();
  Ref<Object> crate(AddBox(world, "Crate", {0, 4, 0}, 5, "Crate"));
  host.RunFor(2);
  EXPECT_FALSE(crate);
  EXPECT_EQ(destroyer->tags, std::vector<std::string>{"Crate"});
  EXPECT_TRUE(next->tags.empty());
}

TEST_F(Physics, VehicleDrivesForwardUnderThrottleAndTurnsRightUnderPositiveSteering) {
  AddGround(world);
  Object* car = AddCar(world, {0, 1.2f, 0});
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(1);  // settles on its wheels
  EXPECT_EQ(vehicle->wheelsOnGround(), 4);
  // Taken after settling, so the drop onto the wheels does not count as driving.
  Vec3 start = car->localPosition;

  vehicle->SetControls(1, 0);
  host.RunFor(3);
  EXPECT_GT(car->localPosition.z - start.z, 10);
  EXPECT_NEAR(car->localPosition.x, start.x, 0.5f);
  EXPECT_GT(vehicle->forwardSpeed(), 5);

  // Light throttle with full right lock, carrying on from the speed just reached.
  vehicle->SetControls(0.3f, 1);
  host.RunFor(2);
  EXPECT_GT(Yaw(car->localRotation), 0.5f);  // turned toward +X
  EXPECT_GT(car->localPosition.x, start.x + 2);

  vehicle->SetControls(-1, 0);  // brakes to a stop, then reverses
  host.RunFor(6);
  EXPECT_LT(vehicle->forwardSpeed(), -0.5f);
}

TEST_F(Physics, OverturnedVehicleStandsUprightOnTheSameHeadingAfterTheReset) {
  AddGround(world);
  const float heading = 0.7f;
  // The right-hand rotation applies first: the car is rolled upside down and then turned to its
  // heading, which is the heading the reset has to recover.
  Object* car =
      AddCar(world, {5, 2.5f, 5}, Multiply(YawRotation(heading), AxisAngle({0, 0, 1}, std::numbers::pi_v<float>)));
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(2);
  ASSERT_LT(vehicle->up().y, -0.9f);  // lies on its roof
  EXPECT_EQ(vehicle->wheelsOnGround(), 0);
  float roofY = car->localPosition.y;

  Vec3 lying = car->localPosition;
  auto* reset = car->GetComponent<VehicleReset>();
  ASSERT_TRUE(reset->ResetOrientation());
  EXPECT_NEAR(vehicle->up().y, 1, 1e-4f);
  EXPECT_NEAR(AngleBetween(Yaw(car->localRotation), heading), 0, 1e-3f);
  // Where it lay, set down just above its resting height over the ground (whose top is at 0).
  EXPECT_NEAR(car->localPosition.x, lying.x, 1e-4f);
  EXPECT_NEAR(car->localPosition.z, lying.z, 1e-4f);
  // Within 2 cm: Bullet's ray against a box is an approximate convex cast whose hit lies up to
  // about a centimetre off the face, by another amount on each processor (1.02 cm on arm64). Its
  // GJK cast is no cure: it misses the road's thin boxes at some points.
  EXPECT_NEAR(car->localPosition.y, vehicle->rideHeight() + reset->dropHeight, 0.02f);
  EXPECT_GT(car->localPosition.y, roofY);
  // Compared exactly, before any frame runs: the reset must clear the motion and not merely reduce
  // it.
  EXPECT_EQ(vehicle->linearVelocity(), (Vec3{0, 0, 0}));

  host.RunFor(2);
  EXPECT_GT(vehicle->up().y, 0.99f);
  EXPECT_EQ(vehicle->wheelsOnGround(), 4);
  EXPECT_NEAR(AngleBetween(Yaw(car->localRotation), heading), 0, 0.02f);
}

TEST_F(Physics, FullThrottleSettlesAtTheTopSpeedAndFullReverseAtTheReverseSpeed) {
  struct Case {
    float throttle;
    float startZ;
    float limit;  // signed, along the car's forward
  };
  // Not attached to any object; it serves just to read the default speed limits.
  const Vehicle defaults;
  // The starting points leave room for 20 s of driving: from -280 there are 580 m to the far edge
  // at 300, and from 200 in reverse there are 500 m to the edge at -300.
  const Case cases[] = {{1, -280, defaults.topSpeed}, {-1, 200, -defaults.reverseSpeed}};
  for (const Case& c : cases) {
    Host fresh;
    AddGround(fresh.world);
    Object* car = AddCar(fresh.world, {0, 1.2f, c.startZ});
    auto* vehicle = car->GetComponent<Vehicle>();
    fresh.RunFor(1);
    vehicle->SetControls(c.throttle, 0);
    float fastest = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      fresh.Frame(1 / 60.0);
      fastest = std::max(fastest, std::fabs(vehicle->forwardSpeed()));
    }
    SCOPED_TRACE(c.throttle);
    // The peak over the whole run may pass the limit by 1 percent at most, while the final speed
    // must lie within 3 percent of it and have the right sign.
    EXPECT_LE(fastest, std::fabs(c.limit) * 1.01f);
    EXPECT_NEAR(vehicle->forwardSpeed(), c.limit, std::fabs(c.limit) * 0.03f);
    EXPECT_GT(vehicle->up().y, 0.99f);
  }
}

TEST_F(Physics, FullSteeringAtTopSpeedTurnsWideWithoutSpinningOrRollingTheCar) {
  AddGround(world);
  Object* car = AddCar(world, {0, 1.2f, -280});
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(1);
  vehicle->SetControls(1, 0);
  host.RunFor(11);
  ASSERT_GT(vehicle->forwardSpeed(), vehicle->topSpeed * 0.97f);
  // Read at top speed, where the limit is at its tightest.
  const float gentlest = vehicle->steerAngleLimit();
  EXPECT_LT(gentlest, vehicle->maxSteerAngle / 4);  // steering eases off with speed

  vehicle->SetControls(1, 1);
  float worstSideways = 0;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    host.Frame(1 / 60.0);
    Vec3 v = vehicle->linearVelocity();
    // Horizontal speed. With f as forward speed over this, the sideways share is sqrt(1 - f * f),
    // which is the sine of the slip angle; the bound of 0.15 is about 8.6 degrees. Clamping at 0
    // keeps a ratio rounded slightly above 1 from giving NaN.
    float speed = std::hypot(v.x, v.z);
    // Sideways share of the velocity: a car that grips goes where it points.
    worstSideways =
        std::max(worstSideways, std::sqrt(std::max(0.0f, 1 - std::pow(vehicle->forwardSpeed() / speed, 2.0f))));
    ASSERT_GT(vehicle->up().y, 0.95f) << "rolling over at frame " << frame;
  }
  EXPECT_LT(worstSideways, 0.15f);
  // It turned, on an arc whose sideways acceleration is about what full steering asks for.
  float yawRate = std::fabs(vehicle->angularVelocity().y);
  // On a circular path, yaw rate times speed is the acceleration toward the centre: 0.4 rad/s at
  // 20 m/s would be 8 m/s². The two bounds keep it between 0.6 and 1.2 times cornerGrip.
  EXPECT_GT(yawRate * vehicle->forwardSpeed(), vehicle->cornerGrip * 0.6f);
  EXPECT_LT(yawRate * vehicle->forwardSpeed(), vehicle->cornerGrip * 1.2f);
}

// A straight road of 100 m along +Z on a 60 x 60 m plain, with the reset knowing both.
class VehicleOnRoad : public Physics {
 protected:
  VehicleOnRoad() {
    Object* ground = world.CreateObject("Ground");
    ground->localPosition = {0, -0.5f, 0};
    // Half extents again: the plain ends at x = -30 and 30 and at z = -60 and 60, with its top at
    // y = 0 and its underside at -1.
    ground->AddComponent<BoxCollider>(Vec3{30, 0.5f, 60});
    // A pit beside the road, 4 m deep.
    Object* pit = world.CreateObject("Pit");
    // The floor's top is at y = -4, below the plain's underside, so a car put at y = -3.4 stands
    // in the space between the two.
    pit->localPosition = {20, -4.5f, 0};
    pit->AddComponent<BoxCollider>(Vec3{5, 0.5f, 5});
    car = AddCar(world, {0, 1.2f, -40});
    vehicle = car->GetComponent<Vehicle>();
    reset = car->GetComponent<VehicleReset>();
    // Three points along x = 0 from z = -50 to 50; the heading of both segments is 0.
    reset->route = {{0, 0, -50}, {0, 0, 0}, {0, 0, 50}};
    // The bounds lie 2 m outside the plain at the sides and ends, so a car has to leave the plain
    // before it leaves the world.
    reset->worldMin = {-32, -5, -62};
    reset->worldMax = {32, 100, 62};
  }
  Object* car;
  Vehicle* vehicle;
  VehicleReset* reset;
};

TEST_F(VehicleOnRoad, ResetSetsTheCarUprightWhereItStandsOnGroundAndOnTheRoadOtherwise) {
  const float kPi = std::numbers::pi_v<float>;
  struct Case {
    const char* where;
    Vec3 at;
    float heading;
    bool backOnRoad;
    // Read just when backOnRoad is set. It is the car's own z held within the route's -50 to 50,
    // so 57 becomes 50.
    float roadZ;  // where on the road it comes back
  };
  const Case cases[] = {
      {"on its roof on the plain", {12, 0.6f, 10}, 2.0f, false, 0},
      {"on its side on the road", {1, 0.9f, -20}, -0.5f, false, 0},
      {"falling high over the plain", {12, 15, 10}, 2.0f, true, 10},
      {"on its roof in the pit", {20, -3.4f, 1}, 1.0f, true, 1},
      {"outside the world, on the plain's edge", {29, 0.6f, 57}, 0.3f, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // A roll of 0.6 pi, or 108 degrees, leaves the car past lying on its side, before the turn to
    // its heading.
    vehicle->Teleport({c.at, Multiply(YawRotation(c.heading), AxisAngle({0, 0, 1}, kPi * 0.6f))});
    if (std::string(c.where).find("outside") != std::string::npos) {
      // The car stands at z = 57, so an end at 55 puts it outside although there is ground beneath
      // it. The bound is set back at the end of the loop body for the following cases.
      reset->worldMax.z = 55;  // the world ends short of where the car stands
    }
    ASSERT_TRUE(reset->ResetOrientation());
    // Read before any frame runs, so the pose is the one the reset chose and not one the car has
    // rolled or dropped to.
    Pose p = vehicle->pose();
    EXPECT_NEAR(vehicle->up().y, 1, 1e-4f);
    if (c.backOnRoad) {
      // At the route's nearest point, facing along the road (+Z), on the road's surface.
      EXPECT_NEAR(p.position.x, 0, 1e-3f);
      EXPECT_NEAR(p.position.z, c.roadZ, 1e-3f);
      EXPECT_NEAR(AngleBetween(Yaw(p.rotation), 0), 0, 1e-3f);
    } else {
      EXPECT_NEAR(p.position.x, c.at.x, 1e-3f);
      EXPECT_NEAR(p.position.z, c.at.z, 1e-3f);
      EXPECT_NEAR(AngleBetween(Yaw(p.rotation), c.heading), 0, 1e-3f);
    }
    // Holds for both outcomes, because the road's surface and the plain are both at y = 0.
    EXPECT_NEAR(p.position.y, vehicle->rideHeight() + reset->dropHeight, 0.01f);
    host.RunFor(1.5);
    EXPECT_EQ(vehicle->wheelsOnGround(), 4);
    EXPECT_GT(vehicle->up().y, 0.99f);
    reset->worldMax.z = 62;
  }
}

TEST_F(VehicleOnRoad, CarThatDrivesOffTheEdgeOfTheWorldIsPutBackOnTheRoadBeforeItFallsFar) {
  testing_support::LogCapture log;
  vehicle->Teleport({{0, 1.2f, 0}, YawRotation(std::numbers::pi_v<float> / 2)});  // toward +X, the edge
  vehicle->SetControls(1, 0);
  float lowest = INFINITY, farthest = 0;
  const char* kLeft = "VehicleReset: Player left the world; back on the road";
  // Ends in the very frame the message appears, so the checks below see the car where it was put
  // back, before it drives on.
  for (int frame = 0; frame < 60 * 8 && !log.Contains(kLeft); ++frame) {
    host.Frame(1 / 60.0);
    lowest = std::min(lowest, car->localPosition.y);
    farthest = std::max(farthest, car->localPosition.x);
  }
  ASSERT_TRUE(log.Contains(kLeft));
  EXPECT_GT(farthest, 30);                   // off the plain, which ends at 30
  // The lower bound is at -5, so the lowest height seen must stay above -6.
  EXPECT_GT(lowest, reset->worldMin.y - 1);  // caught within a frame of leaving
  EXPECT_NEAR(car->localPosition.x, 0, 1e-3f);
  EXPECT_NEAR(AngleBetween(Yaw(car->localRotation), 0), 0, 1e-3f);
  // The throttle is still at full from the run to the edge; left on, it would drive the car away
  // again.
  vehicle->SetControls(0, 0);
  host.RunFor(2);
  EXPECT_EQ(vehicle->wheelsOnGround(), 4);
  EXPECT_TRUE(reset->InWorld(car->localPosition));
  // Still a single message after two more seconds: the car that was put back does not count as
  // having left again.
  EXPECT_EQ(log.Count(kLeft), 1);
}

TEST_F(Physics, ResetWithoutARoadSetsAFallingCarUprightWhereItIs) {
  Object* car = AddCar(world, {3, 40, 4}, YawRotation(0.4f));
  // There is no ground and no route in this world, so the reset can neither set the car down nor
  // move it to a road. It must still succeed and change just the orientation.
  ASSERT_TRUE(car->GetComponent<VehicleReset>()->ResetOrientation());
  EXPECT_NEAR(car->localPosition.x, 3, 1e-3f);
  EXPECT_NEAR(car->localPosition.z, 4, 1e-3f);
  EXPECT_GT(car->localPosition.y, 39);
}

TEST_F(Physics, BrakeZoneStopsAVehicleAndHoldsItUntilTheThrottleIsReleased) {
  AddGround(world);
  Object* zone = world.CreateObject("Line");
  zone->localPosition = {0, 1, 0};
  // The line spans 2 m of the road, from z = -1 to 1.
  zone->AddComponent<TriggerVolume>(Vec3{6, 2, 1});
  zone->AddComponent<BrakeZone>();
  // A moving box with no Vehicle, sent toward the line beside the car's lane. Its presence must
  // not upset the braking of the car.
  AddBox(world, "Crate", {3, 0.5f, -10}, 20)->GetComponent<Collider>()->SetVelocities({0, 0, 8}, {});
  Object* car = AddCar(world, {-2, 1.2f, -150});
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(1);
  vehicle->SetControls(1, 0);
  while (car->localPosition.z < 0 && host.clock.time() < 30) host.Frame(1 / 60.0);
  // The loop above also stops after 30 s, so this confirms that the car arrived, and fast enough
  // for the stop to mean something.
  ASSERT_GT(vehicle->forwardSpeed(), 20);
  // The hold begins on entry, while the car is still at speed; it does not wait for the car to
  // stand.
  EXPECT_TRUE(vehicle->holdingAtRest());
  host.RunFor(5);  // the throttle is still held
  EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.1f);
  EXPECT_LT(car->localPosition.z, 40);  // about 30 m from 25 m/s
  EXPECT_TRUE(vehicle->holdingAtRest());

  // One frame with the throttle at zero is enough to end the hold, after which the same full
  // throttle drives off as usual.
  vehicle->SetControls(0, 0);  // let go: the hold ends
  host.Frame(1 / 60.0);
  EXPECT_FALSE(vehicle->holdingAtRest());
  vehicle->SetControls(1, 0);
  host.RunFor(2);
  EXPECT_GT(vehicle->forwardSpeed(), 5);
}

TEST_F(Physics, NearestPointOfARouteIsOnTheClosestSegmentWithItsHeading) {
  const std::vector<Vec3> route{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  struct Case {
    Vec3 p;
    size_t segment;
    Vec3 point;
    float heading;
  };
  const float right = std::numbers::pi_v<float> / 2;
  const Case cases[] = {
      {{-3, 5, 4}, 0, {0, 0, 4}, 0},         // beside the first leg; height does not count
      {{6, 0, 14}, 1, {6, 0, 10}, right},    // beyond the second leg
      {{0, 0, -7}, 0, {0, 0, 0}, 0},         // before the start: its first point
      {{30, 0, 10}, 1, {10, 0, 10}, right},  // past the end: its last point
  };
  for (const Case& c : cases) {
    // For the point (6, 0, 14) the second leg is 4 m away and the end of the first about 7.2 m, so
    // segment 1 wins. Headings are measured from +Z toward +X, so that leg's is pi / 2.
    auto n = NearestOnRoute(route, c.p);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->segment, c.segment);
    EXPECT_NEAR(Distance(n->point, c.point), 0, 1e-4f);
    EXPECT_NEAR(n->heading, c.heading, 1e-5f);
  }
  // One point makes no segment, so there is no nearest point and the result is empty.
  EXPECT_FALSE(NearestOnRoute({{1, 0, 1}}, {}));
}

TEST_F(Physics, ResetRequestFromTheInputGoesThroughTheControllerOnce) {
  AddGround(world);
  Object* car = AddCar(world, {0, 2.5f, 0}, AxisAngle({0, 0, 1}, std::numbers::pi_v<float>));
  car->AddComponent<VehicleController>();
  host.RunFor(2);
  ASSERT_LT(car->GetComponent<Vehicle>()->up().y, -0.9f);
  // Set the way the input side does it. The controller takes up the request in the next frame and
  // clears it, so one request gives one reset.
  VehicleInput::resetRequested = true;
  host.Frame(1 / 60.0);
  EXPECT_FALSE(VehicleInput::resetRequested);
  EXPECT_GT(car->GetComponent<Vehicle>()->up().y, 0.99f);
}

TEST_F(Physics, PlayersSteeringEasesInAndOutSoATapNudgesAndAHoldTurnsFully) {
  AddGround(world);
  Object* car = AddCar(world, {0, 1.2f, 0});
  auto* controller = car->AddComponent<VehicleController>();
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(0.5);
  VehicleInput::Hold(VehicleInput::Source::Touch, 0, 1);
  host.RunFrames(6);  // a tap of a tenth of a second
  // Six frames at 1/60 s move the steering by a tenth of steerRate, still short of the full 1 that
  // is held.
  EXPECT_NEAR(controller->easedSteer(), 6 * controller->steerRate / 60, 1e-4f);
  // The vehicle must be given the eased value, not the raw one from the input.
  EXPECT_FLOAT_EQ(vehicle->steer(), controller->easedSteer());
  // Released from 0.4, the value six frames give at a steerRate of 4 per second; the check below
  // starts from that number.
  VehicleInput::Hold(VehicleInput::Source::Touch, 0, 0);
  host.RunFrames(3);
  EXPECT_NEAR(controller->easedSteer(), 0.4f - 3 * controller->centreRate / 60, 1e-4f)
      << "back toward the middle, quicker";
  host.RunFrames(10);
  // Exactly zero: the easing must land on the middle and neither creep toward it nor swing past.
  EXPECT_EQ(controller->easedSteer(), 0);
  VehicleInput::Hold(VehicleInput::Source::Keys, 0, -1);  // a key eases the same way
  // 15 frames at 4 per second cover the whole way from 0 to -1.
  host.RunFor(0.25);
  EXPECT_FLOAT_EQ(controller->easedSteer(), -1);
  // The way back to the middle runs at centreRate. The formula below holds while the steering has
  // not crossed zero within the ten frames, so for a centreRate of up to 6.
  VehicleInput::Hold(VehicleInput::Source::Keys, 0, 1);  // straight across: toward the middle first
  host.RunFrames(10);
  EXPECT_NEAR(controller->easedSteer(), -1 + 10 * controller->centreRate / 60, 1e-4f);
}

TEST_F(Physics, SteeringAssistEasesOffTheAcceleratorInABendAtSpeedAndTheSettingTurnsItOff) {
  // Full throttle to speed on a straight, then full lock with the accelerator still held.
  auto run = [](bool assist) {
    Host fresh;
    AddGround(fresh.world);
    Object* car = AddCar(fresh.world, {0, 1.2f, -280});
    auto* controller = car->AddComponent<VehicleController>();
    controller->steeringAssist = assist;
    auto* vehicle = car->GetComponent<Vehicle>();
    fresh.RunFor(0.5);
    VehicleInput::Hold(VehicleInput::Source::Touch, 1, 0);
    fresh.RunFor(8);
    EXPECT_GT(vehicle->forwardSpeed(), 20);
    EXPECT_EQ(vehicle->throttle(), 1) << "going straight, the assist leaves the accelerator alone";
    VehicleInput::Hold(VehicleInput::Source::Touch, 1, 1);
    fresh.RunFor(3);
    return vehicle->forwardSpeed();
  };
  const float assisted = run(true), unassisted = run(false);
  Host probe;
  // A controller in a Host of its own, made just to read the default corner speed, so the bounds
  // below follow that setting.
  const float corner = probe.world.CreateObject("Car")->AddComponent<VehicleController>()->assistCornerSpeed;
  EXPECT_LT(assisted, corner + 1) << "slowed to what full lock holds";
  EXPECT_GT(assisted, corner - 3) << "not stopped in the bend";
  // The assisted run may end at most 1 m/s above the corner speed and this one must end more than
  // 4 above it, so the two outcomes cannot overlap.
  EXPECT_GT(unassisted, corner + 4) << "without the assist the player alone sets the speed";
}

TEST_F(Physics, ChaseCameraGlidesOverAGateOverTheRoadAndNeverEntersIt) {
  AddGround(world);
  Object* target = world.CreateObject("Target");
  target->localPosition = {0, 0.9f, -30};
  // A gate over the road whose top is at 4 m, where a landscape chase camera rides.
  Object* gate = world.CreateObject("ArriveToast1");
  // A half height of 2.5 around y = 1.5 puts the top at 4. The footprint reaches 8 m to each side
  // in x and 1.5 m in z.
  gate->localPosition = {0, 1.5f, 0};
  gate->AddComponent<TriggerVolume>(Vec3{8, 2.5f, 1.5f});
  Object* eye = world.CreateObject("Main Camera");
  eye->AddComponent<Camera>();
  auto* chase = eye->AddComponent<ChaseCamera>();
  chase->target = target;
  host.Frame(1 / 60.0);
  // The height the camera keeps with nothing below it, taken while the target is still 30 m short
  // of the gate.
  const float resting = WorldPose(*eye).position.y;
  ASSERT_LT(resting, 4 + chase->clearance) << "the case needs a camera that would go through the gate";
  float highest = 0;
  // 300 frames at 0.2 m each move the target 60 m, from z = -30 to 30, so the camera passes the
  // gate and has room to come down again.
  for (int frame = 0; frame < 60 * 5; ++frame) {
    target->localPosition.z += 12.0f / 60;  // 12 m/s along the road
    host.Frame(1 / 60.0);
    Vec3 p = WorldPose(*eye).position;
    highest = std::max(highest, p.y);
    // The footprint is widened by the clearance on each side, so the camera must already be up
    // before it reaches the gate itself.
    const bool overGate = std::fabs(p.z) < 1.5f + chase->clearance && std::fabs(p.x) < 8 + chase->clearance;
    if (overGate) {
      ASSERT_GE(p.y, 4 + chase->clearance - 1e-3f) << "inside the gate at z " << p.z;
    }
  }
  // Shows that the camera really climbed; otherwise the check in the loop could pass by never
  // finding it over the gate.
  EXPECT_GT(highest, 4 + chase->clearance - 1e-3f);
  EXPECT_LT(WorldPose(*eye).position.y, resting + 0.05f) << "back down at its height past the gate";
}

// The height a box has fallen after the given frames of 1/60 s at the time scale, in a fresh host.
float FallAfter(float timeScale, int frames, uint64_t* steps = nullptr) {
  Host fresh;
  Object* box = AddBox(fresh.world, "Box", {0, 100, 0}, 1);
  fresh.clock.SetTimeScale(timeScale);
  fresh.RunFrames(frames);
  // The step count is optional and is read here because the Host ends with this function.
  if (steps) *steps = fresh.physics.stepCount();
  // The world holds nothing but the box, so it falls freely from y = 100 for the whole time.
  return 100 - box->localPosition.y;
}

TEST_F(Physics, TimeScaleSlowsPhysicsInFixedStepsOfGameTime) {
  uint64_t normalSteps = 0, slowSteps = 0;
  float normal = FallAfter(1, 60, &normalSteps);
  // 6000 frames at a scale of 0.01 are one second of game time, the same as 60 frames at full
  // speed, and so the same 60 steps.
  float slow = FallAfter(0.01f, 6000, &slowSteps);
  EXPECT_EQ(normalSteps, 60u);
  EXPECT_EQ(slowSteps, 60u);
  // Exact equality is meant: equal steps from an equal start must give the same bits, however many
  // frames they are spread over.
  EXPECT_EQ(normal, slow);
  // Half of 9.81 is about 4.9 m. Stepping adds a little, since velocity is advanced before
  // position: 60 steps give about 4.99 m, well within the tolerance.
  EXPECT_NEAR(normal, 9.81f / 2, 0.3f);
  // 60 frames at this scale are 0.01 s of game time, less than a single step of 1/60 s.
  EXPECT_LT(FallAfter(0.01f, 60), normal / 100);
}

std::vector<Vec3> DriveAndRecord() {
  Host fresh;
  AddGround(fresh.world);
  Object* car = AddCar(fresh.world, {0, 1.2f, 0}, YawRotation(0.2f));
  // Five boxes side by side from x = -2 to 2, each one metre wide, so neighbours start out
  // touching and contacts between bodies are part of what must repeat.
  for (int i = 0; i < 5; ++i) AddBox(fresh.world, "Box" + std::to_string(i), {float(i) - 2, 0.5f, 20}, 30);
  auto* vehicle = car->GetComponent<Vehicle>();
  std::vector<Vec3> track;
  for (int frame = 0; frame < 400; ++frame) {
    // Controls depend on the frame number alone: 250 frames forward, 150 braking and reversing,
    // with the steering swinging all the while.
    vehicle->SetControls(frame < 250 ? 1.0f : -1.0f, std::sin(frame * 0.05f));
    fresh.Frame(1 / 60.0);
    track.push_back(car->localPosition);
    // Six samples per frame, the car first and then the boxes. A reported sample of 605 is thus
    // frame 100, Box4.
    for (int i = 0; i < 5; ++i) track.push_back(fresh.world.FindObject("Box" + std::to_string(i))->localPosition);
  }
  return track;
}

TEST_F(Physics, SameInputsGiveBitIdenticalPositionsInTwoFreshWorlds) {
  auto first = DriveAndRecord();
  auto second = DriveAndRecord();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Stops at the first mismatch, because that index shows where the runs parted; later
    // differences merely follow from it.
    ASSERT_EQ(first[i], second[i]) << "diverged at sample " << i;
  }
}

TEST_F(Physics, WorldToScreenPointPlacesPointsAroundTheScreenCentre) {
  Object* eye = world.CreateObject("Camera");
  eye->localPosition = {3, 2, 1};
  auto* camera = eye->AddComponent<Camera>();
  // Looks level, halfway between +X and +Z, so the forward vector has no vertical part and adding
  // to y below moves a point straight up in the view.
  camera->LookAt({3 + 10, 2, 1 + 10});
  Vec3 forward = Rotate(eye->localRotation, {0, 0, 1});
  Vec3 right = Rotate(eye->localRotation, {1, 0, 0});
  const float cx = Screen::width / 2.0f, cy = Screen::height / 2.0f;

  ScreenPoint ahead = camera->WorldToScreenPoint(eye->localPosition + forward * 20);
  EXPECT_NEAR(ahead.x, cx, 1e-2f);
  EXPECT_NEAR(ahead.y, cy, 1e-2f);
  // The z of a screen point is its distance along the view direction, in metres.
  EXPECT_NEAR(ahead.z, 20, 1e-3f);
  EXPECT_FALSE(ahead.behind);

  ScreenPoint upRight = camera->WorldToScreenPoint(eye->localPosition + forward * 20 + right * 2 + Vec3{0, 2, 0});
  // Right and up in the world give larger x and y, so screen y grows upward.
  EXPECT_GT(upRight.x, cx);
  EXPECT_GT(upRight.y, cy);
  // At the edge of the vertical field of view: the top of the screen.
  float halfFov = camera->fieldOfView / 2 * std::numbers::pi_v<float> / 180;
  // At a distance of 10, the upper edge of the view lies 10 * tan(halfFov) above the axis; for a
  // 60 degree field that would be about 5.77 m.
  ScreenPoint top = camera->WorldToScreenPoint(eye->localPosition + forward * 10 + Vec3{0, 10 * std::tan(halfFov), 0});
  EXPECT_NEAR(top.y, Screen::height, 0.1f);

  ScreenPoint behind = camera->WorldToScreenPoint(eye->localPosition - forward * 5 + right);
  EXPECT_TRUE(behind.behind);
  EXPECT_LT(behind.z, 0);
  // The point lies to the right, but dividing by its negative depth flips the sign and puts it
  // left of the centre. Callers need the behind flag to tell such points apart.
  EXPECT_LT(behind.x, cx);  // mirrored through the centre
}

TEST_F(Physics, MainCameraIsTheTaggedOne) {
  // An untagged camera made first, so picking simply the first camera in the world would fail the
  // test.
  world.CreateObject("Side")->AddComponent<Camera>();
  Object* main = world.CreateObject("Main");
  main->SetTag("MainCamera");
  auto* tagged = main->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), tagged);
}

TEST_F(Physics, ChaseCameraStaysBehindTheVehicleAndKeepsItInView) {
  AddGround(world);
  Object* car = AddCar(world, {0, 1.2f, 0}, YawRotation(1.0f));
  Object* eye = world.CreateObject("Camera");
  auto* camera = eye->AddComponent<Camera>();
  eye->AddComponent<ChaseCamera>()->target = car;
  car->GetComponent<Vehicle>()->SetControls(0.6f, 0.4f);
  host.RunFor(5);
  Vec3 toCar = car->localPosition - eye->localPosition;
  Vec3 carForward = car->GetComponent<Vehicle>()->forward();
  // The horizontal offset to the car, projected on the car's forward direction: more than 3 means
  // the camera is over 3 m behind it, whichever way the car has turned by now.
  EXPECT_GT(toCar.x * carForward.x + toCar.z * carForward.z, 3);
  ScreenPoint p = camera->WorldToScreenPoint(car->localPosition);
  EXPECT_FALSE(p.behind);
  // A quarter of the screen either way from the centre, so the car must stay within the middle
  // half in both directions.
  EXPECT_NEAR(p.x, Screen::width / 2.0f, Screen::width / 4.0f);
  EXPECT_NEAR(p.y, Screen::height / 2.0f, Screen::height / 4.0f);
}

TEST_F(Physics, AutopilotFollowsTheWaypointsToTheLastOneAndStopsThere) {
  AddGround(world);
  Object* car = AddCar(world, {0, 1.2f, 0});
  auto* controller = car->AddComponent<VehicleController>();
  controller->waypoints = {{0, 0, 0}, {0, 0, 60}, {20, 0, 80}, {60, 0, 80}, {80, 0, 60}, {80, 0, 20}};
  // A static flag that would carry over into other tests; the fixture clears it.
  VehicleInput::autopilot = true;
  float worstOffLine = 0;
  for (int i = 0; i < 60 * 40; ++i) {
    host.Frame(1 / 60.0);
    Vec3 p = car->localPosition;
    // The first leg runs along x = 0, so |x| is the distance off the line. The start and the
    // approach to the corner at z = 60 are left out, where the car may rightly deviate.
    if (controller->currentSegment() == 0 && p.z > 10 && p.z < 45)
      worstOffLine = std::max(worstOffLine, std::fabs(p.x));
  }
  EXPECT_TRUE(controller->pastFinish());
  // The target takes the car's own height, so just the horizontal distance to the last waypoint
  // counts.
  EXPECT_LT(Distance(car->localPosition, {80, car->localPosition.y, 20}), 15);
  EXPECT_LT(std::fabs(car->GetComponent<Vehicle>()->forwardSpeed()), 0.5f);
  EXPECT_LT(worstOffLine, 0.5f);
}

// What the window's sound hears of the car: hits and the tyres' work.
TEST_F(Physics, AStraightRunNeitherSlipsNorHitsAndAWallAheadIsOneHardHit) {
  AddGround(world);
  Object* wall = world.CreateObject("Wall");
  // One metre half depth puts the near face at z = 59, which leaves room to reach 12 m/s first.
  wall->localPosition = {0, 1.5f, 60};
  wall->AddComponent<BoxCollider>(Vec3{20, 1.5f, 1});
  auto* vehicle = AddCar(world, {0, 1.2f, 0})->GetComponent<Vehicle>();
  host.RunFor(1);
  vehicle->SetControls(1, 0);
  float mostSlip = 0;
  while (vehicle->forwardSpeed() < 12 && host.clock.time() < 10) {
    host.Frame(1 / 60.0);
    mostSlip = std::max(mostSlip, vehicle->wheelSlip());
  }
  EXPECT_LT(mostSlip, 0.1f);
  EXPECT_EQ(vehicle->impacts(), 0u) << "the wheels on the ground are no hit";
  const float speed = vehicle->forwardSpeed();
  // The car coasts into the wall, so the throttle does not press it on and add hits.
  vehicle->SetControls(0, 0);
  float hardest = 0;  // a rebound after the hit may be a smaller hit of its own
  for (int frame = 0; frame < 300; ++frame) {
    host.Frame(1 / 60.0);
    // The last impact's speed is read once there has been an impact. It is sampled each frame
    // because a later, weaker hit replaces it.
    if (vehicle->impacts() > 0) hardest = std::max(hardest, vehicle->lastImpactSpeed());
  }
  ASSERT_GE(vehicle->impacts(), 1u);
  EXPECT_LE(vehicle->impacts(), 3u) << "resting against the wall is not hitting it again and again";
  // Coasting loses some speed before the wall, so a third is asked for: from 12 m/s, a hit harder
  // than 4 m/s.
  EXPECT_GT(hardest, speed / 3);
}

TEST_F(Physics, AFullTurnAtTopSpeedWorksTheTyresAtTheirLimit) {
  AddGround(world);
  auto* vehicle = AddCar(world, {0, 1.2f, -280})->GetComponent<Vehicle>();
  host.RunFor(1);
  vehicle->SetControls(1, 0);
  // Long enough to come near top speed before the steering is turned to full lock.
  host.RunFor(11);
  vehicle->SetControls(1, 1);
  float mostSlip = 0;
  for (int frame = 0; frame < 120; ++frame) {
    host.Frame(1 / 60.0);
    mostSlip = std::max(mostSlip, vehicle->wheelSlip());
  }
  // The peak within two seconds of turning must pass 0.5, where the straight run in the test above
  // stays below 0.1.
  EXPECT_GT(mostSlip, 0.5f);
}

}  // namespace
