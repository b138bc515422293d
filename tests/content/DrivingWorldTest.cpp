// The driving scene's world: the autopilot drives the whole road to the finish in the time a
// player would take, passing every arrival point; the level's objects are where the game looks;
// the walls keep a car that is driven anywhere inside the world; the finish brings it to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "content/DrivingWorld.h"
#include "engine/physics/Route.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleReset.h"
#include "level/ArriveToast.h"
#include "level/FinishText.h"
#include "tests/level/LevelFixture.h"

using namespace engine;

namespace {

class DrivingWorld : public level_test::LevelTest {
 protected:
  DrivingWorld() {
    for (auto& root : world.sceneRoots()) world.Destroy(root.get());  // the fixture's own ground
    host.Frame(1 / 60.0);
    BuildDrivingWorld(world);
  }
  // Runs the seconds with the player's input held.
  void Drive(float throttle, float steer, double seconds) {
    VehicleInput::throttle = throttle;
    VehicleInput::steer = steer;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      host.Frame(1 / 60.0);
      Vec3 p = world.FindFirst<Vehicle>()->pose().position;
      lowest = std::min(lowest, p.y);
      if (!world.FindFirst<VehicleReset>()->InWorld(p)) leftTheWorld = true;
    }
  }
  float FinishDistance() const {
    return Distance(WorldPose(*world.FindObject("FinishPos")).position, world.FindFirst<Vehicle>()->pose().position);
  }
  float lowest = INFINITY;
  bool leftTheWorld = false;
};

TEST_F(DrivingWorld, HoldsTheObjectsTheLevelAndTheRunnerLookFor) {
  host.Frame(1 / 60.0);
  Object* player = world.FindObject("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->CompareTag("Player"));
  EXPECT_NE(world.FindObject("FinishPos"), nullptr);
  EXPECT_NE(world.FindObject("ResetBtn"), nullptr);
  EXPECT_NE(world.FindByPath("LevelCanvas/ResetBtn/CooldownImage"), nullptr);
  EXPECT_NE(world.FindByPath("LevelCanvas/FinishText"), nullptr);
  EXPECT_NE(Camera::Main(), nullptr);
  auto arrivals = world.FindAll<ArriveToast>();
  ASSERT_GE(arrivals.size(), 3u);
  for (size_t i = 0; i < arrivals.size(); ++i) {
    EXPECT_EQ(arrivals[i]->object().name(), "ArriveToast" + std::to_string(i + 1));
    EXPECT_FALSE(arrivals[i]->toastObj.text.empty());
    // The sides and corners hold the driving controls, the reset and the pause buttons.
    EXPECT_EQ(arrivals[i]->toastObj.pos, ToastPos::TOP) << arrivals[i]->object().name();
  }
  EXPECT_EQ(world.FindObject("TimeText")->GetComponent<Text>()->text(), "Time: 0.03");
}

TEST_F(DrivingWorld, AutopilotDrivesTheRoadToTheFinishInHalfAMinuteToAMinute) {
  VehicleInput::autopilot = true;
  const double start = host.clock.time();
  while (!log.Contains("Win") && host.clock.time() - start < 90) host.Frame(1 / 60.0);
  double took = host.clock.time() - start;
  ASSERT_TRUE(log.Contains("Win")) << "not at the finish after 90 s";
  EXPECT_GE(took, 30);
  EXPECT_LE(took, 60);
  EXPECT_EQ(level_test::g_toastsMade, 3);  // one toast per arrival point
  EXPECT_EQ(log.Count("Win"), 1);
  host.RunFor(5);  // brought to rest on the run-off past the finish, still upright
  auto* vehicle = world.FindFirst<Vehicle>();
  EXPECT_TRUE(vehicle->holdingAtRest());
  EXPECT_LT(NearestOnRoute(DrivingRoute(), vehicle->pose().position)->offset, 3);
  EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.5f);
  EXPECT_GT(vehicle->up().y, 0.99f);
  EXPECT_EQ(log.Count("Win"), 1);
}

TEST_F(DrivingWorld, WallsKeepTheCarInTheWorldWhereverItIsDrivenAndAResetLeavesItNearTheFinish) {
  struct Leg {
    float throttle, steer;
    double seconds;
  };
  struct Case {
    const char* drive;
    std::vector<Leg> legs;
  };
  const Case cases[] = {
      {"full throttle, then circling", {{1, 0, 40}, {1, 1, 40}}},
      {"circling left, then a wide arc", {{1, -1, 40}, {1, 0.3f, 40}}},
      {"reversing round", {{-1, 0.5f, 40}, {-1, 0, 40}}},
  };
  auto* reset = world.FindFirst<VehicleReset>();
  // The level's size: the diagonal of the ground the walls close in.
  const float size = std::hypot(reset->worldMax.x - reset->worldMin.x, reset->worldMax.z - reset->worldMin.z);
  const Pose start = world.FindFirst<Vehicle>()->pose();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    world.FindFirst<Vehicle>()->Teleport(start);
    lowest = INFINITY;
    leftTheWorld = false;
    for (const Leg& leg : c.legs) Drive(leg.throttle, leg.steer, leg.seconds);
    EXPECT_FALSE(leftTheWorld);
    EXPECT_GT(lowest, -0.5f);                          // never below the ground
    EXPECT_FALSE(log.ContainsPart("left the world"));  // the walls held it, not the guard
    ASSERT_TRUE(reset->ResetOrientation());
    Drive(0, 0, 2);
    EXPECT_LT(FinishDistance(), size);
    EXPECT_EQ(world.FindFirst<Vehicle>()->wheelsOnGround(), 4);
  }
  // From wherever the last drive left it, the autopilot finds the road and wins.
  VehicleInput::autopilot = true;
  for (int i = 0; i < 60 * 120 && !log.Contains("Win"); ++i) host.Frame(1 / 60.0);
  EXPECT_TRUE(log.Contains("Win"));
}

TEST_F(DrivingWorld, RoadCoversItsWholeWidthThroughEveryBend) {
  // Across the road at every centre-line point: the road's top, not the ground below it.
  const auto& route = DrivingRoute();
  int misses = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec3 a = route[i], b = route[i + 1];
    Vec3 along = (b - a) * (1 / Distance(a, b));
    Vec3 across{along.z, 0, -along.x};
    for (float t : {0.0f, 0.5f})
      for (float offset : {-4.9f, -2.5f, 0.0f, 2.5f, 4.9f}) {
        Vec3 p = a + (b - a) * t + across * offset;
        auto hit = host.physics.CastRayAtStatic(p + Vec3{0, 3, 0}, p - Vec3{0, 3, 0});
        if (!hit || hit->point.y < 0.01f) ++misses;
      }
  }
  EXPECT_EQ(misses, 0);
}

TEST_F(DrivingWorld, CarDrivenFlatOutOverTheFinishComesToRestOnTheRunOffAndDrivesOnOnceReleased) {
  // On the last straight, 60 m before the finish, facing it.
  const auto& route = DrivingRoute();
  Vec3 finish = WorldPose(*world.FindObject("FinishPos")).position;
  auto nearest = NearestOnRoute(route, finish);
  ASSERT_TRUE(nearest);
  auto* vehicle = world.FindFirst<Vehicle>();
  Vec3 ahead{std::sin(nearest->heading), 0, std::cos(nearest->heading)};
  vehicle->Teleport({finish - ahead * 120 + Vec3{0, -0.5f, 0}, YawRotation(nearest->heading)});
  float fastest = 0;
  VehicleInput::throttle = 1;
  while (!log.Contains("Win") && host.clock.time() < 60) {
    host.Frame(1 / 60.0);
    fastest = std::max(fastest, vehicle->forwardSpeed());
  }
  ASSERT_TRUE(log.Contains("Win"));
  EXPECT_GT(fastest, 0.9f * vehicle->topSpeed);
  Drive(1, 0, 6);  // the throttle still held
  EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.1f);
  auto rest = NearestOnRoute(route, vehicle->pose().position);
  EXPECT_LT(rest->offset, 3);  // still on the road, past the finish and short of the road's end
  float past = (vehicle->pose().position.x - finish.x) * ahead.x + (vehicle->pose().position.z - finish.z) * ahead.z;
  EXPECT_GT(past, 0);
  EXPECT_LT(past, 45);
  EXPECT_EQ(log.Count("Win"), 1);

  Drive(0, 0, 0.5);
  Drive(-1, 0, 3);  // free again: it reverses
  EXPECT_LT(vehicle->forwardSpeed(), -3);
}

}  // namespace
