// The on-screen driving controls and the speedometer, on the real vehicle: what held controls
// ask of the car, together with the keys, and what the player sees of them.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/DrivingControls.h"
#include "level/Speedometer.h"

using namespace engine;

namespace {

constexpr Color kIdle{0, 0, 0, 0.5f};
constexpr Color kPressed{1, 0.5f, 0, 1};

// The raw pointers refer to components that live in the fixture's world, so they hold for the
// whole test. DrivingControls sits on the parent object and gets its colours and its four controls
// by plain field assignment, before the first frame is run.
class DrivingControlsTest : public level_test::LevelTest {
 protected:
  DrivingControlsTest() {
    Object* hud = world.CreateObject("LevelControls");
    hud->AddComponent<RectTransform>();
    controls = hud->AddComponent<DrivingControls>();
    controls->idleColor = kIdle;
    controls->pressedColor = kPressed;
    // Each control carries an Image beside its HoldButton, because ColorOf reads the shown colour
    // from that Image.
    auto control = [&](const char* name) {
      Object* o = world.CreateObject(name, hud);
      o->AddComponent<RectTransform>();
      o->AddComponent<Image>();
      return o->AddComponent<HoldButton>();
    };
    controls->accelerator = accelerator = control("Accelerator");
    controls->brake = brake = control("Brake");
    controls->steerLeft = left = control("SteerLeft");
    controls->steerRight = right = control("SteerRight");
  }
  void Frame() { host.Frame(1 / 60.0); }
  static Color ColorOf(const HoldButton* b) { return b->GetComponent<Image>()->color; }

  DrivingControls* controls;
  HoldButton* accelerator;
  HoldButton* brake;
  HoldButton* left;
  HoldButton* right;
};

TEST_F(DrivingControlsTest, HeldControlsDriveLikeHeldKeysAndShowThatTheyAreHeld) {
  struct Case {
    std::vector<HoldButton*> held;
    float throttle, steer;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{accelerator}, 1, 0},
      {{accelerator, right}, 1, 1},
      {{brake, left}, -1, -1},
      {{accelerator, brake}, 0, 0},  // both pedals: they cancel, as W and S do
      {{left, right}, 0, 0},
  };
  for (const Case& c : cases) {
    // Holding alone is not checked; the values are read after the frame that follows. For
    // accelerator plus right that frame must give throttle 1 and steer 1, and the two pedals
    // together give 1 - 1 = 0.
    for (HoldButton* b : c.held) b->Hold();
    Frame();
    EXPECT_EQ(VehicleInput::throttle, c.throttle) << c.held.size();
    EXPECT_EQ(VehicleInput::steer, c.steer) << c.held.size();
    for (HoldButton* b : {accelerator, brake, left, right}) {
      const bool held = std::find(c.held.begin(), c.held.end(), b) != c.held.end();
      EXPECT_EQ(ColorOf(b).r, held ? kPressed.r : kIdle.r) << b->object().name();
    }
    // Without the release, a control from this case would still count in the next one. No frame
    // runs in between, so the next frame sees the old controls let go and the new ones held at the
    // same time.
    for (HoldButton* b : c.held) b->Release();
  }
}

TEST_F(DrivingControlsTest, TouchAndKeysAddUpAndTheDriveVerbHoldsUntilAControlChanges) {
  VehicleInput::Hold(VehicleInput::Source::Keys, 0, -1);  // a steering key held
  accelerator->Hold();
  Frame();
  EXPECT_EQ(VehicleInput::throttle, 1);
  EXPECT_EQ(VehicleInput::steer, -1) << "the key still steers";
  // A direct write stands for as long as no control changes. If the component wrote its own sum
  // each frame, this 0.3 would be back at 1 after the next one. The release below is a change, so
  // the sum is made again: throttle 0, with steer still -1 from the key.
  VehicleInput::throttle = 0.3f;  // the script's drive verb
  Frame();
  EXPECT_EQ(VehicleInput::throttle, 0.3f) << "an unchanged control tells nothing";
  accelerator->Release();
  Frame();
  EXPECT_EQ(VehicleInput::throttle, 0);
  EXPECT_EQ(VehicleInput::steer, -1);
}

TEST_F(DrivingControlsTest, ControlsThatGoAwayLetGoOfTheCar) {
  accelerator->Hold();
  right->Hold();
  Frame();
  ASSERT_EQ(VehicleInput::throttle, 1);
  // No frame follows, so the switching off itself must clear the throttle and the steering.
  controls->object().SetActive(false);
  EXPECT_EQ(VehicleInput::throttle, 0);
  EXPECT_EQ(VehicleInput::steer, 0);
}

TEST_F(DrivingControlsTest, TheSpeedometerShowsTheCarsSpeedInWholeKilometresAnHour) {
  // Metres a second times 3.6: 25 gives 90, -7 gives 25.2 without its sign and so 25, and 0.1
  // gives 0.36 and so 0. A speed that is not a number reads as 0.
  EXPECT_EQ(Speedometer::KilometresPerHour(25), 90);
  EXPECT_EQ(Speedometer::KilometresPerHour(-7), 25) << "reversing reads as a speed too";
  EXPECT_EQ(Speedometer::KilometresPerHour(0.1f), 0);
  EXPECT_EQ(Speedometer::KilometresPerHour(std::numeric_limits<float>::quiet_NaN()), 0);

  Object* car = AddCar({0, 1.2f, 0});
  Object* label = world.CreateObject("Speedometer");
  label->AddComponent<RectTransform>();
  auto* text = label->AddComponent<Text>();
  label->AddComponent<Speedometer>();
  Frame();
  EXPECT_EQ(text->text(), "0 km/h");
  car->GetComponent<Vehicle>()->SetControls(1, 0);
  host.RunFor(3);
  // Taken from the car after the run, so the label has to match the speed of the last frame. The
  // bound of 30 keeps a car that hardly moved from passing.
  const int expected = Speedometer::KilometresPerHour(car->GetComponent<Vehicle>()->forwardSpeed());
  EXPECT_GT(expected, 30);
  EXPECT_EQ(text->text(), std::to_string(expected) + " km/h");
}

}  // namespace
