// The driving level: the finish, the arrival toasts, the distance label, the reset button and the
// game-time label, on real physics, the real dialog and toast components and the currency store.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Screen.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Image.h"
#include "level/ArriveToast.h"
#include "level/FinishPos.h"
#include "level/FinishText.h"
#include "level/ResetBtn.h"
#include "level/Test_GameTime.h"
#include "tests/level/LevelFixture.h"

using namespace engine;
using level_test::g_toastsMade;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds questions about what the player got: how many ad requests of one kind, and which dialog is
// open.
class LevelPlay : public level_test::LevelTest {
 protected:
  // Counts exact matches of the whole request text, so "native:Result" does not count a longer
  // name that begins the same way.
  int AdRequests(std::string_view request) const {
    int n = 0;
    for (auto& line : ads.lines) n += line.request == request;
    return n;
  }
  // A closed dialog can still be found in the world, since the next win shows the same object
  // again. Only one that is active in the hierarchy counts as open; otherwise the answer is null.
  HUDWnd* Dialog() const {
    auto* dialog = world.FindFirst<HUDWnd>();
    return dialog && dialog->object().activeInHierarchy() ? dialog : nullptr;
  }
  // Lifts the car off the ground and away, lets it settle there, then drops it back in place.
  void DriveOutAndBackIn(Object* car, Vec3 inside) {
    // The 30 to the side clears a volume that reaches only 4 from its centre. The second spent out
    // there lets the exit take effect, so that the return counts as a new entry.
    car->GetComponent<Vehicle>()->Teleport({{inside.x + 30, 1, inside.z}, {}});
    host.RunFor(1);
    car->GetComponent<Vehicle>()->Teleport({inside, {}});
    host.RunFor(1);
  }
};

TEST_F(LevelPlay, BodyWithoutThePlayerTagEnteringTheFinishOrAnArrivalChangesNothing) {
  AddTriggered<FinishPos>("FinishPos", {0, 1, 0});
  // The message is set so that a toast would have something to show; the missing tag is the only
  // thing that holds it back.
  AddTriggered<ArriveToast>("ArriveToast1", {20, 1, 0})->toastObj.text = "加油";
  int stamina = Stamina();
  // Each crate starts with its underside at 3.5, above the volume's top at 3, and so falls into it
  // during the run instead of starting inside.
  for (Vec3 at : {Vec3{0, 4, 0}, Vec3{20, 4, 0}}) {
    Object* crate = world.CreateObject("Crate");
    crate->localPosition = at;
    crate->AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f}, 20);
  }
  host.RunFor(3);
  EXPECT_FALSE(log.Contains("Win"));
  EXPECT_EQ(AdRequests("native:Result"), 0);
  EXPECT_EQ(Stamina(), stamina);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(g_toastsMade, 0);
}

TEST_F(LevelPlay, EachEntryOfThePlayerIntoTheFinishRepeatsTheWholeWinSequence) {
  AddTriggered<FinishPos>("FinishPos", {0, 1, 0});
  int stamina = Stamina();
  // The car starts inside the finish volume, and that counts as an entry. The stamina was read
  // first, so the checks compare gains of 5 a win and not absolute amounts.
  Object* car = AddCar({0, 1.5f, 0});
  host.RunFor(1);
  ASSERT_EQ(log.Count("Win"), 1);
  EXPECT_EQ(AdRequests("native:Result"), 1);
  EXPECT_EQ(Stamina(), stamina + 5);
  HUDWnd* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText->text(), "游戏胜利");
  EXPECT_EQ(dialog->contentText->text(), "恭喜您,成为Ceo");
  EXPECT_EQ(dialog->confirmText->text(), "重新开始");
  EXPECT_EQ(dialog->cancelText->text(), "返回主菜单");
  EXPECT_TRUE(dialog->closeBtn->object().activeSelf());
  EXPECT_TRUE(dialog->closeBtn->interactable);
  EXPECT_TRUE(dialog->confirmAction && dialog->cancelAction);

  // The dialog is closed and the car stays where it is. The trip out and back is what brings the
  // second win, as the counts below show.
  dialog->closeBtn->Press();  // only closes: the player stays in the finished level
  host.RunFor(1);
  EXPECT_EQ(Dialog(), nullptr);
  DriveOutAndBackIn(car, {0, 1.5f, 0});
  EXPECT_EQ(log.Count("Win"), 2);
  EXPECT_EQ(AdRequests("native:Result"), 2);
  EXPECT_EQ(Stamina(), stamina + 10);
  EXPECT_EQ(Dialog(), dialog);  // the same dialog, shown again
}

TEST_F(LevelPlay, ArrivalToastShowsAtMostOnceInTenSecondsOfGameTime) {
  // The volume covers z from 46 to 54 and the car stands at the origin, so physics reports no
  // entry. The direct calls to OnTriggerEnter are the only ones, which makes their times exact.
  auto* arrive = AddTriggered<ArriveToast>("ArriveToast1", {0, 1, 50});
  arrive->toastObj.text = "加油";
  Object* car = AddCar({0, 1.2f, 0});
  auto* collider = car->GetComponent<Collider>();
  struct Entry {
    double at;
    int toastsAfter;
  };
  // The times count from the start of the game. The entry at 3 shows a toast although ten seconds
  // have not yet passed at all; 12 is 9 seconds after it and shows none; 14 is 11 seconds after it
  // and shows the second. If the ignored entry at 12 restarted the wait, 14 would come only 2
  // seconds later and the count would stay at 1.
  for (Entry e : {Entry{3, 1}, Entry{12, 1}, Entry{14, 2}}) {
    host.RunFor(e.at - host.clock.time());
    arrive->OnTriggerEnter(*collider);
    EXPECT_EQ(g_toastsMade, e.toastsAfter) << "entry at " << e.at;
  }
  EXPECT_FLOAT_EQ(arrive->lastTriggerTime, static_cast<float>(host.clock.time()));
}

TEST_F(LevelPlay, ArrivalShowsItsMessageWhenTheCarDrivesThroughOnce) {
  auto* arrive = AddTriggered<ArriveToast>("ArriveToast1", {0, 1, 20}, {5, 2, 1.5f});
  arrive->toastObj.text = "太棒了";
  arrive->toastObj.pos = ToastPos::TOP;
  Object* car = AddCar({0, 1.2f, 0});
  car->GetComponent<Vehicle>()->SetControls(1, 0);
  // Stops at the first toast, or after 300 frames (5 seconds), so that the toast is looked up
  // while it is still in the world.
  for (int frame = 0; frame < 300 && g_toastsMade == 0; ++frame) host.Frame(1 / 60.0);
  ASSERT_EQ(g_toastsMade, 1);
  Object* shown = world.FindObject("Toast");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<Toast>()->toastText->text(), "太棒了");
  // The throttle is still held, so the car leaves the volume, which ends at z = 21.5. Passing 30
  // proves it is out, and the count must not have grown on the way.
  host.RunFor(3);
  ASSERT_GT(car->localPosition.z, 30);  // through and out again
  EXPECT_EQ(g_toastsMade, 1);
}

// Builds the button with its cooldown image as a child object and hands the image to ResetBtn
// before any frame runs. There is no car yet; each test adds its own or leaves it out.
class ResetButton : public LevelPlay {
 protected:
  ResetButton() {
    Object* o = world.CreateObject("ResetBtn");
    button = o->AddComponent<Button>();
    cooldown = world.CreateObject("CooldownImage", o)->AddComponent<Image>();
    reset = o->AddComponent<ResetBtn>();
    reset->cooldownImage = cooldown;
  }
  // Half a turn about the car's own long axis, then the heading: the car lies on its roof but
  // still points along the given yaw, so up().y is -1.
  static Quat Rolled(float heading) { return Multiply(YawRotation(heading), AxisAngle({0, 0, 1}, kPi)); }
  Button* button;
  Image* cooldown;
  ResetBtn* reset;
};

TEST_F(ResetButton, OverturnedVehicleStandsUprightOnItsHeadingAfterTheReset) {
  Object* car = AddCar({0, 2.5f, 0}, Rolled(-2.0f));
  auto* vehicle = car->GetComponent<Vehicle>();
  // Time to drop and come to rest on the roof. The assertion after it makes sure the test really
  // begins with an overturned car.
  host.RunFor(2);
  ASSERT_LT(vehicle->up().y, -0.9f);
  EXPECT_EQ(cooldown->fillAmount, 0);  // empty before the first reset

  ASSERT_TRUE(button->Press());
  host.RunFor(2);
  EXPECT_GT(vehicle->up().y, 0.99f);
  EXPECT_EQ(vehicle->wheelsOnGround(), 4);
  // Headings that differ by a full turn are the same. A yaw of 4.283 for the wanted -2 gives a sum
  // of 6.283, and the remainder by 2 pi brings that to about 0.
  EXPECT_NEAR(std::remainder(Yaw(car->localRotation) + 2.0f, 2 * kPi), 0, 0.02f);
  EXPECT_FALSE(log.Contains("没有找到 UprightKit 组件"));
}

TEST_F(ResetButton, SecondPressWithinTheCooldownIsIgnoredAndLeavesTheCooldownAlone) {
  Object* car = AddCar({0, 2.5f, 0}, Rolled(0));
  auto* vehicle = car->GetComponent<Vehicle>();
  host.RunFor(2);
  button->Press();
  float firstReset = reset->lastClickTime;
  host.Frame(1 / 60.0);
  // One frame of 1/60 second takes 1/60 off the full image, so the image empties evenly over a
  // cooldown of one second.
  EXPECT_NEAR(cooldown->fillAmount, 1 - 1 / 60.0f, 1e-3f);

  host.RunFor(0.5);
  vehicle->Teleport({{0, 2.5f, 0}, Rolled(0)});  // over again, at once
  // The second press comes about 0.82 seconds after the first (1/60 + 0.5 + 0.3), still inside the
  // second of cooldown.
  host.RunFor(0.3);
  button->Press();
  // Brings the time since the first press to about 2.3 seconds. The image must stop at 0 and not
  // go below it, and the car must still lie on its roof.
  host.RunFor(1.5);
  EXPECT_LT(vehicle->up().y, -0.9f);  // the second press did nothing
  EXPECT_EQ(reset->lastClickTime, firstReset);
  EXPECT_EQ(cooldown->fillAmount, 0);

  button->Press();  // the cooldown is over
  host.RunFor(2);
  EXPECT_GT(vehicle->up().y, 0.99f);
}

TEST_F(ResetButton, PressWithoutAVehicleLogsTheMissingResetComponent) {
  host.Frame(1 / 60.0);
  button->Press();
  EXPECT_EQ(log.Count("没有找到 UprightKit 组件"), 2);  // looked up, then asked for
  // A press that finds no vehicle leaves the click time at its starting value and so begins no
  // cooldown. That is why the second press, made at once, is carried out as well and adds two more
  // lines.
  EXPECT_EQ(reset->lastClickTime, -10);
  button->Press();
  EXPECT_EQ(log.Count("没有找到 UprightKit 组件"), 4);
}

TEST_F(LevelPlay, ResetButtonWithoutAButtonLogsIt) {
  world.CreateObject("ResetBtn")->AddComponent<ResetBtn>();
  host.Frame(1 / 60.0);
  EXPECT_TRUE(log.Contains("没有找到 Button 组件"));
}

// Sets up a canvas with the label and its arrow, a camera at {0, 2, 0} and a finish 40 ahead of it
// at the same height, which puts the finish at the centre of the screen. The finish has no
// FinishText yet; a test adds it with AddLabel once its car is in place.
class DistanceLabel : public LevelPlay {
 protected:
  DistanceLabel() {
    Object* canvas = world.CreateObject("LevelCanvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<RectTransform>()->Stretch();
    Object* labelObject = world.CreateObject("FinishText", canvas);
    label = labelObject->AddComponent<RectTransform>();
    // Anchored to the bottom left corner with no stretch, so SetSize alone gives the size and
    // positions count from that corner.
    label->anchorMin = label->anchorMax = {0, 0};
    label->SetSize(360, 60);
    text = labelObject->AddComponent<Text>();
    Object* arrowObject = world.CreateObject("FinishArrow", canvas);
    arrow = arrowObject->AddComponent<RectTransform>();
    arrow->anchorMin = arrow->anchorMax = {0, 0};
    arrow->SetSize(50, 60);
    arrowText = arrowObject->AddComponent<Text>();
    arrowObject->SetActive(false);
    Object* eye = world.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->localPosition = {0, 2, 0};
    eye->AddComponent<Camera>();
    finish = world.CreateObject("FinishPos");
    finish->localPosition = {0, 2, 40};
  }
  // Call it after adding the car: a vehicle that arrives once the label has run a frame is not
  // taken up. The text and arrow are assigned before that first frame.
  FinishText* AddLabel() {
    auto* component = finish->AddComponent<FinishText>();
    component->uiText = text;
    component->arrow = arrowText;
    return component;
  }
  // The label's pivot on the screen, in pixels.
  Vec2 LabelPoint() const {
    Rect r = label->CanvasRect();
    return {r.x + r.width * label->pivot.x, r.y + r.height * label->pivot.y};
  }
  RectTransform* label;
  Text* text;
  RectTransform* arrow;
  Text* arrowText;
  Object* finish;
};

TEST_F(DistanceLabel, ShowsTheDistanceToTheVehicleWithTwoDecimals) {
  Object* car = AddCar({0, 1.2f, 0});
  host.RunFor(1);  // at rest on its wheels
  // Placed from where the car came to rest and moved along z alone, so the distance is 12.5
  // however far the wheels sank.
  finish->localPosition = car->localPosition + Vec3{0, 0, 12.5f};
  AddLabel();
  host.Frame(1 / 60.0);
  EXPECT_EQ(text->text(), "距成为Ceo: 12.50米");
}

TEST_F(DistanceLabel, FollowsTheFinishOnScreenAndStaysWholeInsideEveryEdge) {
  // Its place does not matter to these checks, but without a vehicle the label would do nothing.
  AddCar({0, 1.2f, -5});
  auto* component = AddLabel();
  host.Frame(1 / 60.0);
  ASSERT_FLOAT_EQ(component->edgeBuffer, 180);  // half the label's 360 pixels
  // Here e is half the label's width, a the arrow's width and ah its height. On the left the
  // label's pivot goes to 180 + 50 = 230, so the label runs from 50 to 410 and the arrow fills 0
  // to 50. The buffer of 180 counts at the top and bottom too, with the arrow's 60 added there.
  const float w = Screen::width, h = Screen::height, e = 180, a = 50, ah = 60;
  using Edge = FinishText::Edge;
  struct Case {
    Vec3 finish;
    Vec2 expected;
    Edge edge;  // where the arrow points; None: no arrow
  };
  // In the corner case the side edge wins: the arrow's width is taken off x, but y gives up only
  // the buffer, as no arrow lies above. Behind the camera the sign of x picks the side, even at
  // 0.5, and the finish's height has no effect.
  const Case cases[] = {
      {{0, 2, 40}, {w / 2, h / 2}, Edge::None},           // straight ahead: the centre
      {{-200, 2, 40}, {e + a, h / 2}, Edge::Left},        // far left, the arrow between it and the edge
      {{200, 2, 40}, {w - e - a, h / 2}, Edge::Right},    // far right
      {{0, 200, 40}, {w / 2, h - e - ah}, Edge::Top},     // far up
      {{0, -200, 40}, {w / 2, e + ah}, Edge::Bottom},     // far down
      {{300, 300, 40}, {w - e - a, h - e}, Edge::Right},  // a corner
      // Behind the camera: on the side edge where the finish lies, above the car and the
      // controls at the bottom, never up in the sky or down on the car.
      {{-100, 2, -40}, {e + a, h * 2 / 3}, Edge::Left},
      {{0.5f, 2, -40}, {w - e - a, h * 2 / 3}, Edge::Right},
      {{100, 30, -40}, {w - e - a, h * 2 / 3}, Edge::Right},
  };
  for (const Case& c : cases) {
    finish->localPosition = c.finish;
    host.Frame(1 / 60.0);
    Vec2 p = LabelPoint();
    std::string at = std::to_string(c.finish.x) + "," + std::to_string(c.finish.y) + "," + std::to_string(c.finish.z);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << at;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << at;
    EXPECT_EQ(component->edge(), c.edge) << at;
    const Rect r = label->CanvasRect();
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h) << "cut by the edge " << at;
    EXPECT_EQ(arrow->object().activeSelf(), c.edge != Edge::None) << at;
    if (c.edge == Edge::None) continue;
    // The arrow lies beside the label on the edge's side, whole on the screen, and points there.
    const Rect ar = arrow->CanvasRect();
    EXPECT_TRUE(ar.x >= 0 && ar.y >= 0 && ar.x + ar.width <= w && ar.y + ar.height <= h) << "arrow cut " << at;
    // Indexed by the value of the Edge enum, so the order here must stay None, Left, Right, Top,
    // Bottom.
    const std::string_view glyphs[] = {"", "◀", "▶", "▲", "▼"};
    EXPECT_EQ(arrowText->text(), glyphs[static_cast<int>(c.edge)]) << at;
    if (c.edge == Edge::Left) {
      EXPECT_NEAR(ar.x + ar.width, r.x, 0.01f) << at;
    }
    if (c.edge == Edge::Right) {
      EXPECT_NEAR(ar.x, r.x + r.width, 0.01f) << at;
    }
  }
}

TEST_F(DistanceLabel, DoesNothingWithoutAVehicleEvenIfOneComesLater) {
  AddLabel();
  // This frame has to come before the car. It lets the label look for a vehicle and find none;
  // half a second with a car present must then still leave the text empty.
  host.Frame(1 / 60.0);
  AddCar({0, 1.2f, 0});
  host.RunFor(0.5);
  EXPECT_EQ(text->text(), "");
}

TEST_F(LevelPlay, GameTimeLabelShowsTheGameTimeWithTwoDecimals) {
  Object* o = world.CreateObject("TimeText");
  auto* text = o->AddComponent<Text>();
  o->AddComponent<Test_GameTime>();
  // 150 frames of 1/60 second are 2.5 seconds, and at half speed that makes 1.25 seconds of game
  // time. A label that showed real time would read 2.50.
  host.clock.SetTimeScale(0.5f);
  host.RunFrames(150);
  EXPECT_EQ(text->text(), "Time: 1.25");
  // An object with no Text component: the label logs this when it runs.
  world.CreateObject("Bare")->AddComponent<Test_GameTime>();
  host.Frame(1 / 60.0);
  EXPECT_TRUE(log.Contains("timeText is not assigned."));
}

}  // namespace
