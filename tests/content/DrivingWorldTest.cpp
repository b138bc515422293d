// The driving scene's world: the autopilot drives the whole road to the finish in the time a
// player would take, passing every arrival point; the level's objects are where the game looks.
#include <gtest/gtest.h>

#include "content/DrivingWorld.h"
#include "engine/physics/VehicleController.h"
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
    if (i > 0) {
      EXPECT_NE(arrivals[i]->toastObj.pos, arrivals[i - 1]->toastObj.pos);
    }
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
  host.RunFor(5);  // stops on the run-off past the finish, still upright
  auto* vehicle = world.FindFirst<Vehicle>();
  EXPECT_TRUE(world.FindFirst<VehicleController>()->pastFinish());
  EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.5f);
  EXPECT_GT(vehicle->up().y, 0.99f);
  EXPECT_EQ(log.Count("Win"), 1);
}

}  // namespace
