// The UI as the player lays it out and as the pointer meets it: drawing order across canvases,
// opacity and input flags down the canvas groups, local scale, and which control a press reaches.
#include "PlayerTestSupport.h"
#include "engine/FrameClock.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"

namespace {

using namespace player_test;
using engine::PointerInput;
using engine::UiDrawList;
using engine::UiElement;

class UiDrawListTest : public ::testing::Test {
 protected:
  UiDrawListTest() { engine::Screen::Reset(); }
  std::vector<std::string> Order() {
    ui.Build(world);
    std::vector<std::string> names;
    for (auto& e : ui.elements()) names.push_back(e.object->name());
    return names;
  }
  const UiElement& Element(std::string_view name) {
    ui.Build(world);
    for (auto& e : ui.elements())
      if (e.object->name() == name) return e;
    ADD_FAILURE() << name << " is not in the list";
    return ui.elements().front();
  }
  static engine::Component* ButtonOf(const CountedButton& b) { return b.object->GetComponent<engine::Button>(); }

  engine::Host host;
  World& world = host.world;
  UiDrawList ui;
};

TEST_F(UiDrawListTest, CanvasesDrawBySortingOrderThenHierarchyAndAnOverridingNestedCanvasByItsOwn) {
  Object* high = MakeCanvas(world, "High", 200);
  MakeImage(world, high, "HighImage", {0, 0, 10, 10}, {});
  Object* low = MakeCanvas(world, "Low", 0);
  Object* lowImage = MakeImage(world, low, "LowImage", {0, 0, 10, 10}, {});
  Object* nested = world.CreateObject("Nested", lowImage);
  nested->AddComponent<engine::RectTransform>();
  nested->AddComponent<engine::Canvas>();  // no override: part of Low
  MakeImage(world, nested, "NestedImage", {0, 0, 10, 10}, {});
  Object* popup = world.CreateObject("Popup", low);
  popup->AddComponent<engine::RectTransform>();
  auto* canvas = popup->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 300;
  MakeImage(world, popup, "PopupImage", {0, 0, 10, 10}, {});
  Object* tie = MakeCanvas(world, "Tie", 0);
  MakeImage(world, tie, "TieImage", {0, 0, 10, 10}, {});
  MakeImage(world, low, "LowLast", {0, 0, 10, 10}, {});

  EXPECT_EQ(Order(),
            (std::vector<std::string>{"LowImage", "NestedImage", "LowLast", "TieImage", "HighImage", "PopupImage"}));
}

TEST_F(UiDrawListTest, InactiveObjectsAndDisabledGraphicsAreLeftOut) {
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* hidden = MakeImage(world, canvas, "Hidden", {0, 0, 10, 10}, {});
  MakeImage(world, hidden, "UnderHidden", {0, 0, 10, 10}, {});
  hidden->SetActive(false);
  MakeImage(world, canvas, "Off", {0, 0, 10, 10}, {})->GetComponent<engine::Image>()->SetEnabled(false);
  MakeRect(world, canvas, "LayoutOnly", 0, 0, 10, 10);
  MakeImage(world, canvas, "Shown", {0, 0, 10, 10}, {});
  EXPECT_EQ(Order(), (std::vector<std::string>{"Shown"}));
}

TEST_F(UiDrawListTest, GroupOpacityMultipliesDownTheTreeAndLocalScaleShrinksAboutThePivot) {
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* window = MakeRect(world, canvas, "Window", 0, 0, 400, 200);
  window->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  window->localScale = {0.5f, 0.5f, 1};
  Object* inner = MakeRect(world, window, "Inner", 0, 0, 400, 200);
  inner->AddComponent<engine::CanvasGroup>()->alpha = 0.4f;
  MakeImage(world, inner, "Label", {0, 0, 200, 100}, {});

  const UiElement& label = Element("Label");
  EXPECT_FLOAT_EQ(label.alpha, 0.2f);
  EXPECT_FLOAT_EQ(label.scale, 0.5f);
  EXPECT_FLOAT_EQ(label.pixels.width, 100);
  EXPECT_FLOAT_EQ(label.pixels.x, 640 - 50);
  EXPECT_FLOAT_EQ(label.pixels.y, 360 - 25);
}

TEST_F(UiDrawListTest, RectanglesFollowTheCanvasScaleFactor) {
  engine::Screen::width = 640;
  engine::Screen::height = 360;
  Object* canvas = MakeCanvas(world, "Canvas");  // reference 1280 x 720: half size
  MakeImage(world, canvas, "Box", {100, 0, 200, 100}, {});
  const UiElement& box = Element("Box");
  EXPECT_FLOAT_EQ(box.pixelsPerUnit, 0.5f);
  EXPECT_FLOAT_EQ(box.pixels.width, 100);
  EXPECT_FLOAT_EQ(box.pixels.x, 320 + 50 - 50);
}

struct HitCase {
  const char* what;
  std::function<void(Object& cover)> arrange;
  bool reachesButton;
};

class HitTest : public UiDrawListTest, public ::testing::WithParamInterface<HitCase> {};

// A button, with a cover drawn above it: the cover decides whether a press reaches the button.
TEST_P(HitTest, ACoverAboveAButton) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton button = MakeButton(world, canvas, "Btn", {0, 0, 200, 100});
  Object* cover = MakeImage(world, canvas, "Cover", {0, 0, 400, 400}, {0, 0, 0, 0.8f});
  GetParam().arrange(*cover);
  ui.Build(world);
  EXPECT_EQ(ui.PressTargetAt(640, 360) == ButtonOf(button), GetParam().reachesButton) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Covers, HitTest,
    ::testing::Values(HitCase{"an opaque panel blocks", [](Object&) {}, false},
                      HitCase{"a panel that is no raycast target lets it through",
                              [](Object& c) { c.GetComponent<engine::Image>()->raycastTarget = false; }, true},
                      HitCase{"a group that does not block raycasts lets it through",
                              [](Object& c) { c.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, true},
                      HitCase{"an invisible (alpha 0) panel still blocks, as on the phone",
                              [](Object& c) { c.AddComponent<engine::CanvasGroup>()->alpha = 0; }, false},
                      HitCase{"an inactive panel does not block", [](Object& c) { c.SetActive(false); }, true},
                      HitCase{"a panel beside the point does not block",
                              [](Object& c) {
                                c.GetComponent<engine::RectTransform>()->anchoredPosition = {500, 0};
                              },
                              true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UiDrawListTest, APressOnAChildOfAButtonReachesTheButtonAndAPlainImageReachesNothing) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton button = MakeButton(world, canvas, "Btn", {-300, 0, 200, 100});
  MakeImage(world, button.object, "Icon", {0, 0, 50, 50}, {1, 1, 1, 1});
  MakeText(world, button.object, "Label", {0, 0, 200, 100}, "Go");
  MakeImage(world, canvas, "Decor", {300, 0, 200, 100}, {});
  ui.Build(world);
  EXPECT_EQ(ui.PressTargetAt(640 - 300, 360), ButtonOf(button));
  EXPECT_EQ(ui.PressTargetAt(640 + 300, 360), nullptr);
  EXPECT_EQ(ui.PressTargetAt(5, 5), nullptr);
}

TEST_F(UiDrawListTest, APressCountsOnlyWhenThePointerComesUpOverTheControlItWentDownOn) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton a = MakeButton(world, canvas, "A", {-300, 0, 200, 100});
  CountedButton b = MakeButton(world, canvas, "B", {300, 0, 200, 100});
  Object* toggleObject = MakeImage(world, canvas, "Sound", {0, 200, 200, 100}, {});
  auto* toggle = toggleObject->AddComponent<engine::Toggle>();
  ui.Build(world);
  PointerInput pointer;

  pointer.Down(ui, 340, 360);
  EXPECT_EQ(pointer.held(), ButtonOf(a));
  EXPECT_FALSE(pointer.Up(ui, 940, 360)) << "dragged off A onto B";
  pointer.Down(ui, 940, 360);
  EXPECT_TRUE(pointer.Up(ui, 945, 365));
  pointer.Down(ui, 640, 560);
  EXPECT_TRUE(pointer.Up(ui, 640, 560));
  EXPECT_EQ(*a.presses, 0);
  EXPECT_EQ(*b.presses, 1);
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiDrawListTest, AHeldButtonThatGoesAwayReadsAsNothingHeld) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton a = MakeButton(world, canvas, "A", {0, 0, 200, 100});
  ui.Build(world);
  PointerInput pointer;
  pointer.Down(ui, 640, 360);
  world.Destroy(a.object);
  host.Frame(1.0 / 60);
  ui.Build(world);
  EXPECT_EQ(pointer.held(), nullptr);
  EXPECT_FALSE(pointer.Up(ui, 640, 360));
}

TEST_F(UiDrawListTest, AButtonInANonInteractableGroupIsNotPressed) {
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* dialog = MakeRect(world, canvas, "Dialog", 0, 0, 400, 400);
  dialog->AddComponent<engine::CanvasGroup>()->interactable = false;
  CountedButton ok = MakeButton(world, dialog, "Ok", {0, 0, 200, 100});
  ui.Build(world);
  EXPECT_FALSE(Element("Ok").interactable);
  PointerInput pointer;
  pointer.Down(ui, 640, 360);
  EXPECT_FALSE(pointer.Up(ui, 640, 360));
  EXPECT_EQ(*ok.presses, 0);
}

// Two hold controls (pedals) and a button, for the fingers of a touch screen.
class FingersTest : public UiDrawListTest {
 protected:
  FingersTest() {
    Object* canvas = MakeCanvas(world, "Canvas");
    accelerator = Hold(canvas, "Accelerator", {300, -200, 150, 150});
    brake = Hold(canvas, "Brake", {100, -200, 150, 150});
    pause = MakeButton(world, canvas, "PauseBtn", {0, 200, 150, 100});
    ui.Build(world);
  }
  engine::HoldButton* Hold(Object* canvas, std::string name, engine::Rect r) {
    return MakeImage(world, canvas, std::move(name), r, {})->AddComponent<engine::HoldButton>();
  }
  // Window pixels (y up) of the controls' centres on the 1280 x 720 canvas.
  static constexpr float kAccX = 940, kBrakeX = 740, kPedalY = 160, kPauseX = 640, kPauseY = 560;

  engine::HoldButton* accelerator;
  engine::HoldButton* brake;
  CountedButton pause;
  PointerInput pointer;
};

TEST_F(FingersTest, EachFingerHoldsWhatItIsOnUntilItComesUpAndAnotherFingerStillPresses) {
  ASSERT_TRUE(pointer.Down(ui, 1, kAccX, kPedalY));
  EXPECT_TRUE(accelerator->held());
  ASSERT_TRUE(pointer.Down(ui, 2, kBrakeX, kPedalY));
  EXPECT_TRUE(brake->held());
  // The pause button works while both pedals are held.
  pointer.Down(ui, 3, kPauseX, kPauseY);
  EXPECT_TRUE(pointer.Up(ui, 3, kPauseX, kPauseY));
  EXPECT_EQ(*pause.presses, 1);
  EXPECT_TRUE(accelerator->held() && brake->held());
  pointer.Up(ui, 2, kBrakeX, kPedalY);
  EXPECT_FALSE(brake->held());
  EXPECT_TRUE(accelerator->held());
  // The mouse is one more finger, on the same pedal: it stays held until both let go.
  pointer.Down(ui, kAccX, kPedalY);
  pointer.Up(ui, 1);
  EXPECT_TRUE(accelerator->held());
  pointer.Up(ui, kAccX, kPedalY);
  EXPECT_FALSE(accelerator->held());
  EXPECT_EQ(accelerator->holds(), 0);
  EXPECT_EQ(pointer.downCount(), 0u);
}

TEST_F(FingersTest, AFingerSlidesFromPedalToPedalAndOffAndOneThatStartedOnAButtonOnlyPresses) {
  pointer.Down(ui, 1, kAccX, kPedalY);
  pointer.Move(ui, 1, kBrakeX, kPedalY);
  EXPECT_FALSE(accelerator->held());
  EXPECT_TRUE(brake->held());
  pointer.Move(ui, 1, kPauseX, 360);  // onto the bare canvas
  EXPECT_FALSE(brake->held());
  pointer.Move(ui, 1, kBrakeX, kPedalY);
  EXPECT_TRUE(brake->held()) << "back onto it";
  pointer.Move(ui, 1, -50, kPedalY);  // off the window
  EXPECT_FALSE(brake->held());
  pointer.Up(ui, 1);
  // Down on the pause button, then onto a pedal: a press that went astray, not a hold.
  pointer.Down(ui, 2, kPauseX, kPauseY);
  pointer.Move(ui, 2, kAccX, kPedalY);
  EXPECT_FALSE(accelerator->held());
  EXPECT_FALSE(pointer.Up(ui, 2, kAccX, kPedalY));
  EXPECT_EQ(*pause.presses, 0);
}

TEST_F(FingersTest, CancellingAFingerOrEndingThePointerLetsGoOfEverythingAndPressesNothing) {
  pointer.Down(ui, 1, kAccX, kPedalY);
  pointer.Down(ui, 2, kPauseX, kPauseY);
  pointer.Cancel(2);
  EXPECT_FALSE(pointer.Up(ui, 2, kPauseX, kPauseY));
  EXPECT_EQ(*pause.presses, 0);
  EXPECT_TRUE(accelerator->held());
  pointer.Cancel();
  EXPECT_FALSE(accelerator->held());
  {
    PointerInput other;
    other.Down(ui, 7, kBrakeX, kPedalY);
    EXPECT_TRUE(brake->held());
  }
  EXPECT_FALSE(brake->held()) << "a pointer that goes away gives back its holds";
  // A pedal switched off stops acting under a resting finger, and acts again when switched on.
  pointer.Down(ui, 3, kBrakeX, kPedalY);
  brake->object().SetActive(false);
  EXPECT_FALSE(brake->held());
  brake->object().SetActive(true);
  EXPECT_TRUE(brake->held());
  brake->interactable = false;
  EXPECT_FALSE(brake->held());
}

TEST_F(FingersTest, TenFingersAtOnceAndAFingerTheOverlayTookIsNotTheGames) {
  for (int i = 0; i < static_cast<int>(PointerInput::kMaxPointers); ++i)
    EXPECT_TRUE(pointer.Down(ui, i, kAccX, kPedalY));
  EXPECT_FALSE(pointer.Down(ui, 99, kBrakeX, kPedalY)) << "an eleventh finger";
  EXPECT_FALSE(brake->held());
  EXPECT_EQ(accelerator->holds(), static_cast<int>(PointerInput::kMaxPointers));
  pointer.Cancel();

  struct Banner : engine::PointerOverlay {
    std::string_view CoverAt(float, float y) const override { return y < 100 ? "banner" : ""; }
    bool Press(float x, float y) override { return !CoverAt(x, y).empty(); }
  } banner;
  pointer.SetOverlay(&banner);
  pointer.Down(ui, 1, kAccX, 50);  // on the banner, below the pedal
  pointer.Move(ui, 1, kAccX, kPedalY);
  EXPECT_FALSE(accelerator->held()) << "the banner's finger";
  pointer.Down(ui, 2, kAccX, kPedalY);
  EXPECT_TRUE(accelerator->held());
}

// Whatever is shown but takes no presses is drawn disabled: a button that is not interactable,
// or one in a group that forbids input, with its label and icon; a working one is not.
TEST_F(UiDrawListTest, AShownControlThatTakesNoPressesIsMarkedDisabledWithWhatIsDrawnInsideIt) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton close = MakeButton(world, canvas, "CloseX", {-300, 0, 60, 60});
  close.object->GetComponent<engine::Button>()->interactable = false;
  MakeText(world, close.object, "CloseLabel", {0, 0, 60, 60}, "X");
  Object* locked = MakeRect(world, canvas, "Locked", 300, 0, 200, 100);
  locked->AddComponent<engine::CanvasGroup>()->interactable = false;
  CountedButton lockedBtn = MakeButton(world, locked, "LockedBtn", {0, 0, 200, 100});
  MakeImage(world, lockedBtn.object, "LockedIcon", {0, 0, 20, 20}, {1, 1, 1, 1});
  CountedButton working = MakeButton(world, canvas, "Working", {0, 200, 200, 100});
  MakeText(world, working.object, "WorkingLabel", {0, 0, 200, 100}, "Go");
  Object* sound = MakeImage(world, canvas, "Sound", {0, -200, 200, 100}, {});
  sound->AddComponent<engine::Toggle>()->interactable = false;
  MakeImage(world, canvas, "Backdrop", {0, 0, 10, 10}, {});

  for (const char* name : {"CloseX", "CloseLabel", "LockedBtn", "LockedIcon", "Sound"})
    EXPECT_TRUE(Element(name).disabled) << name;
  for (const char* name : {"Working", "WorkingLabel", "Backdrop"}) EXPECT_FALSE(Element(name).disabled) << name;
}

// Stands in for the Android side's screens: one full-screen ad while it is up.
class FullScreenAd : public engine::PointerOverlay {
 public:
  std::string_view CoverAt(float, float) const override { return up ? "ad" : ""; }
  bool Press(float, float) override { return up; }
  bool up = false;
};

// A tap meant for a screen that has just gone does not land on what it uncovered: for a short
// moment of unscaled time after a window or a full-screen ad closed under the pointer, presses
// are ignored; a screen that opens does not hold presses back.
TEST_F(UiDrawListTest, APressJustAfterAScreenClosedUnderThePointerIsIgnoredForAMoment) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton level = MakeButton(world, canvas, "Level5", {0, 0, 400, 400});
  Object* treasure = MakeCanvas(world, "TreasureWnd", 10);
  CountedButton tapBtn = MakeButton(world, treasure, "TapBtn", {0, 0, 200, 100});
  FullScreenAd ad;
  PointerInput pointer;
  pointer.SetOverlay(&ad);
  int64_t now = 0;
  auto frame = [&](double seconds) {
    host.Frame(seconds);
    now += engine::FrameClock::ToTicks(seconds);
    ui.Build(world);
    pointer.Watch(now);
  };
  auto tap = [&] {
    pointer.Down(ui, 640, 360);
    pointer.Up(ui, 640, 360);
  };

  frame(1.0 / 60);
  tap();
  EXPECT_EQ(*tapBtn.presses, 1);
  // A detail of the control under the finger that hides (a cooldown shade) closes nothing.
  Object* shade = MakeImage(world, tapBtn.object, "CooldownShade", {0, 0, 200, 100}, {0, 0, 0, 0.5f});
  frame(1.0 / 60);
  tap();
  shade->SetActive(false);
  frame(1.0 / 60);
  tap();
  EXPECT_EQ(*tapBtn.presses, 3);
  frame(1.0 / 60);
  Object* dialog = MakeCanvas(world, "Dialog", 20);
  CountedButton ok = MakeButton(world, dialog, "Ok", {0, 0, 200, 100});
  frame(1.0 / 60);
  tap();
  EXPECT_EQ(*ok.presses, 1) << "a screen that opened over the pointer takes presses at once";
  dialog->SetActive(false);
  frame(1.0 / 60);
  tap();
  EXPECT_EQ(*tapBtn.presses, 3) << "the dialog closed under the pointer a frame ago";
  EXPECT_TRUE(pointer.guarding());
  frame(engine::PressGuard::kSeconds);
  tap();
  EXPECT_EQ(*tapBtn.presses, 4) << "the moment has passed";

  // The treasure window's tap button starts its video and the window closes: rapid taps, 10 frames
  // apart, go to the video (ignored at first); the video ends, and the next taps meet the level
  // button it uncovered.
  ad.up = true;
  treasure->SetActive(false);
  frame(1.0 / 60);
  auto tapEvery10Frames = [&](int taps) {
    for (int i = 0; i < taps; ++i) {
      tap();
      frame(10.0 / 60);
    }
  };
  tapEvery10Frames(3);  // the video ends 0.5 s after the window closed, as the side's reply comes
  ad.up = false;
  frame(1.0 / 60);
  tapEvery10Frames(2);
  EXPECT_EQ(*level.presses, 0) << "no tap meant for the ad reached the level button";
  frame(engine::PressGuard::kSeconds);
  tap();
  EXPECT_EQ(*level.presses, 1);
}

}  // namespace
