// The player's window on a display: what it draws of the UI and the 3D scene, and how the mouse
// and the keyboard reach the game.
#include <SDL2/SDL.h>

#include <filesystem>

#include "PlayerTestSupport.h"
#include "adplacement/NativeAdSlot.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Camera.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleReset.h"
#include "engine/ui/HoldButton.h"
#include "player/NativeCardRoom.h"
#include "support/LogCapture.h"
#include "ui/PauseBtn.h"

namespace {

using namespace player_test;
using engine::Color;

// Keeps SDL's video, the display connection and the GL driver for the whole run: closing the
// last window would unload Mesa, whose own small allocations the leak checker then can neither
// name nor tell apart from the player's (tests/player/lsan.supp names the rest).
class KeepGlLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!WindowTestsEnabled() || !PlayerWindow::DisplayAvailable() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    PlayerWindow::AskForGles();  // SDL loads the GL library for this first window
    SDL_CreateWindow("keep", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
};
[[maybe_unused]] ::testing::Environment* const kKeepGlLoaded = ::testing::AddGlobalTestEnvironment(new KeepGlLoaded);

constexpr Color kPanel{0.9f, 0.85f, 0.7f, 1};

class WindowTest : public WindowFixture {
 protected:
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      host.Frame(1.0 / 60);
      window->AfterFrame();
    }
  }
  // Moves the display's pointer (y up); the window sees the motion in the next frame.
  void MoveMouse(float x, float yUp) {
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), static_cast<int>(x), static_cast<int>(720 - yUp));
    Frame();
  }
  // Button events in window points (y down), as SDL delivers them.
  static void PushButton(bool down, float x, float yUp) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(720 - yUp);
    SDL_PushEvent(&e);
  }
  void Click(engine::Rect r) {
    float x = r.x + r.width / 2, y = r.y + r.height / 2;
    MoveMouse(x, y);
    PushButton(true, x, y);
    PushButton(false, x, y);
    Frame();
  }
  static void PushKey(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, ChineseAndLatinTextsAreDrawnInsideTheirRectangles) {
  ASSERT_TRUE(window->texts().ProvidesGlyph(U'游')) << "the font has no Chinese glyphs";
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* panel = MakeImage(world, canvas, "Panel", {0, 0, 900, 500}, kPanel);
  Object* chinese =
      MakeText(world, panel, "Title", {0, 100, 800, 90}, "游戏胜利 恭喜您,成为Ceo", 48, {0.1f, 0.1f, 0.1f, 1});
  Object* latin = MakeText(world, panel, "Score", {0, -100, 800, 90}, "Coins 1000", 48, {0.1f, 0.1f, 0.1f, 1});
  Frame();

  RgbaImage frame = window->Capture();
  for (Object* text : {chinese, latin}) {
    Region r = Examine(frame, PixelRect(*text));
    EXPECT_LE(ColorDistance(r.commonest, Rgba(kPanel)), 3) << text->name() << " on " << Hex(r.commonest);
    EXPECT_GT(r.differing, 200) << text->name() << ": no glyphs drawn over the panel";
  }
  EXPECT_EQ(Examine(frame, {400, 130, 480, 60}).differing, 0) << "ink outside any text";
}

TEST_F(WindowTest, ImagesShowTheirColourFillAndTheirGroupsOpacity) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeImage(world, canvas, "Back", {0, 0, 1280, 720}, {0, 0, 0, 1});
  Object* half = MakeImage(world, canvas, "Half", {-400, 0, 200, 200}, {1, 0, 0, 1});
  half->GetComponent<engine::Image>()->fillMethod = engine::FillMethod::Horizontal;
  half->GetComponent<engine::Image>()->fillAmount = 0.5f;
  Object* group = MakeRect(world, canvas, "Group", 0, 0, 400, 400);
  group->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  Object* inner = MakeRect(world, group, "Inner", 0, 0, 400, 400);
  inner->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  MakeImage(world, inner, "Faded", {0, 0, 200, 200}, {1, 1, 1, 1});
  Object* scaled = MakeImage(world, canvas, "Scaled", {400, 0, 200, 200}, {0, 0, 1, 1});
  scaled->localScale = {0.5f, 0.5f, 1};
  Frame();

  RgbaImage frame = window->Capture();
  engine::Rect halfRect = PixelRect(*half);
  EXPECT_EQ(PixelAt(frame, halfRect.x + 20, halfRect.y + 100), 0xFF0000FFu) << "the filled left half";
  EXPECT_EQ(PixelAt(frame, halfRect.x + 180, halfRect.y + 100), 0x000000FFu) << "the unfilled right half";
  // Two nested groups at 0.5 each: white at a quarter over black.
  EXPECT_LE(ColorDistance(PixelAt(frame, 640, 360), 0x404040FF), 6) << Hex(PixelAt(frame, 640, 360));
  EXPECT_EQ(PixelAt(frame, 640 + 400, 360 + 40), 0x0000FFFFu) << "inside the half-size box";
  EXPECT_EQ(PixelAt(frame, 640 + 400, 360 + 60), 0x000000FFu) << "outside the half-size box";
}

TEST_F(WindowTest, CanvasesDrawInSortingOrderNotInCreationOrder) {
  Object* top = MakeCanvas(world, "Top", 200);
  MakeImage(world, top, "Red", {0, 0, 300, 300}, {1, 0, 0, 1});
  Object* bottom = MakeCanvas(world, "Bottom", 0);
  MakeImage(world, bottom, "Green", {0, 0, 600, 600}, {0, 1, 0, 1});
  Frame();
  RgbaImage frame = window->Capture();
  EXPECT_EQ(PixelAt(frame, 640, 360), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(frame, 640 + 250, 360), 0x00FF00FFu);
}

TEST_F(WindowTest, AClickPressesOnlyTheTopmostButtonAndAPanelAboveABlocksIt) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton open = MakeButton(world, canvas, "OpenBtn", {-300, 0, 240, 100});
  CountedButton covered = MakeButton(world, canvas, "CoveredBtn", {300, 0, 240, 100});
  CountedButton above = MakeButton(world, canvas, "AboveBtn", {300, 0, 120, 50});
  MakeImage(world, canvas, "Panel", {300, 220, 300, 300}, kPanel);
  CountedButton blocked = MakeButton(world, canvas, "BlockedBtn", {300, 220, 100, 100});
  // The panel is drawn after the blocked button, so it lies above it.
  blocked.object->SetSiblingIndex(3);
  Frame();

  Click(PixelRect(*open.object));
  Click(PixelRect(*above.object));
  Click(PixelRect(*blocked.object));
  EXPECT_EQ(*open.presses, 1);
  EXPECT_EQ(*above.presses, 1);
  EXPECT_EQ(*covered.presses, 0) << "the button drawn above it took the click";
  EXPECT_EQ(*blocked.presses, 0) << "the panel above it blocks it";
}

TEST_F(WindowTest, AButtonShowsHoverAndPressLooksUnderTheMouse) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton button = MakeButton(world, canvas, "Btn", {0, 0, 300, 120}, {0.2f, 0.8f, 0.4f, 1});
  engine::Rect r = PixelRect(*button.object);
  float x = r.x + 10, y = r.y + 10;
  MoveMouse(20, 20);  // away from the button (the display's pointer starts mid-screen)
  uint32_t normal = PixelAt(window->Capture(), x, y);
  MoveMouse(x, y);
  uint32_t hover = PixelAt(window->Capture(), x, y);
  PushButton(true, x, y);
  Frame();
  uint32_t pressed = PixelAt(window->Capture(), x, y);
  PushButton(false, x, y);
  Frame();
  EXPECT_GT(ColorDistance(normal, hover), 20) << Hex(normal) << " " << Hex(hover);
  EXPECT_GT(ColorDistance(hover, pressed), 20) << Hex(hover) << " " << Hex(pressed);
  EXPECT_EQ(*button.presses, 1);
}

// A script's run repeats whatever the desktop's pointer does: a virtual display leaves it over the
// window, where it would hover (tint) a button in some runs and not in others.
TEST_F(WindowTest, AScriptedRunLeavesTheDesktopsPointerOut) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton button = MakeButton(world, canvas, "Btn", {0, 0, 300, 120}, {0.2f, 0.8f, 0.4f, 1});
  engine::Rect r = PixelRect(*button.object);
  MoveMouse(20, 20);
  uint32_t normal = PixelAt(window->Capture(), r.x + 10, r.y + 10);
  window->FollowRealPointer(false);
  MoveMouse(r.x + 10, r.y + 10);
  EXPECT_EQ(PixelAt(window->Capture(), r.x + 10, r.y + 10), normal) << "hovered by the desktop's pointer";
  Click(r);
  EXPECT_EQ(*button.presses, 0);
  window->FollowRealPointer(true);
  Click(r);
  EXPECT_EQ(*button.presses, 1);
}

TEST_F(WindowTest, KeysDriveResetAndPause) {
  Object* canvas = MakeCanvas(world, "Canvas");
  CountedButton pause = MakeButton(world, canvas, "PauseBtn", {500, 300, 100, 60});
  pause.object->AddComponent<PauseBtn>();  // what Esc presses during play
  Frame();
  PushKey(SDL_SCANCODE_W, true);
  PushKey(SDL_SCANCODE_LEFT, true);
  Frame();
  EXPECT_EQ(engine::VehicleInput::throttle, 1);
  EXPECT_EQ(engine::VehicleInput::steer, -1);
  PushKey(SDL_SCANCODE_W, false);
  PushKey(SDL_SCANCODE_S, true);
  PushKey(SDL_SCANCODE_LEFT, false);
  Frame();
  EXPECT_EQ(engine::VehicleInput::throttle, -1);
  EXPECT_EQ(engine::VehicleInput::steer, 0);
  PushKey(SDL_SCANCODE_R, true);
  PushKey(SDL_SCANCODE_ESCAPE, true);
  Frame();
  EXPECT_TRUE(engine::VehicleInput::resetRequested);
  EXPECT_EQ(*pause.presses, 1);
}

// SDL's finger events, each finger by its id: fractions of the window, y down.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float yUp) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x / 1280;
  e.tfinger.y = 1 - yUp / 720;
  SDL_PushEvent(&e);
}

TEST_F(WindowTest, FingersHoldTheDrivingControlsEachByItsIdAndLosingTheWindowLetsGoOfEverything) {
  Object* canvas = MakeCanvas(world, "Canvas");
  auto* accelerator =
      MakeImage(world, canvas, "Accelerator", {500, -250, 150, 150}, {})->AddComponent<engine::HoldButton>();
  auto* brake = MakeImage(world, canvas, "Brake", {300, -250, 150, 150}, {})->AddComponent<engine::HoldButton>();
  auto* steer = MakeImage(world, canvas, "SteerLeft", {-500, -250, 150, 150}, {})->AddComponent<engine::HoldButton>();
  CountedButton pause = MakeButton(world, canvas, "PauseBtn", {500, 300, 100, 60});
  Frame();
  PushFinger(SDL_FINGERDOWN, 11, 1140, 110);  // the accelerator
  PushFinger(SDL_FINGERDOWN, 12, 140, 110);   // the steering
  Frame();
  EXPECT_TRUE(accelerator->held() && steer->held());
  PushFinger(SDL_FINGERDOWN, 13, 1140, 660);  // a third finger taps pause meanwhile
  PushFinger(SDL_FINGERUP, 13, 1140, 660);
  PushFinger(SDL_FINGERMOTION, 11, 940, 110);  // slides onto the brake
  Frame();
  EXPECT_EQ(*pause.presses, 1);
  EXPECT_FALSE(accelerator->held());
  EXPECT_TRUE(brake->held() && steer->held());
  PushFinger(SDL_FINGERUP, 12, 140, 110);
  Frame();
  EXPECT_FALSE(steer->held());
  PushKey(SDL_SCANCODE_W, true);
  Frame();
  ASSERT_EQ(engine::VehicleInput::throttle, 1);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  Frame();
  EXPECT_FALSE(brake->held()) << "the window no longer hears the finger come up";
  EXPECT_EQ(engine::VehicleInput::throttle, 0) << "nor the key";
}

// The runner's pointer and key verbs in the window: they meet what the window draws over the game
// (the Android side's native card here) and hold the same keys as the keyboard.
TEST_F(WindowTest, RunnerVerbsMeetTheNativeCardAndShareTheKeyboard) {
  // The simulated Android side shows a native card (OPPO's event 4) in the room a screen leaves
  // for it; a button of that screen is placed (wrongly) at the middle of the room.
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* screen = MakeImage(world, canvas, "Screen", {0, 0, 1280, 720}, {0.1f, 0.1f, 0.1f, 1});
  MakeRect(world, screen, "NativeAdSlot", 0, -160, 440, 260)->AddComponent<Vessa::AdFrame::NativeAdSlot>();
  window->androidScreens().AndroidOut(304, std::string("native-1"));
  auto CardLayout = [&]() -> const std::vector<OverlayItem>& {
    AndroidScreens& android = window->androidScreens();
    return android.Layout(1280, 720, NativeCardRoom(world, window->ui(), android));
  };
  CardLayout();  // placed in the frame of its request, with the screen that came up with it
  ASSERT_TRUE(window->androidScreens().nativeShown());
  Frame();
  engine::Rect card;
  for (const OverlayItem& item : CardLayout())
    if (item.rect.width * item.rect.height > card.width * card.height) card = item.rect;
  const float cx = card.x + card.width / 2, cy = card.y + card.height / 2;
  ASSERT_EQ(window->androidScreens().CoverAt(cx, cy), AndroidScreens::kNativeName);
  CountedButton back = MakeButton(world, screen, "BackBtn", {cx - 640, cy - 360, 160, 60});
  CountedButton pause = MakeButton(world, canvas, "PauseBtn", {-500, 300, 100, 60});
  pause.object->AddComponent<PauseBtn>();
  Frame();

  Runner runner(host, nullptr);
  runner.SetFrameObserver(window.get());
  auto run = [&runner](const std::string& source) { return runner.Run(Script::Parse(source).commands); };
  char tap[64];
  std::snprintf(tap, sizeof tap, "tap %.0f %.0f\n", cx, 720 - cy);
  EXPECT_EQ(run("expect pressable BackBtn\n"), Runner::kExitExpectFailed);
  EXPECT_NE(runner.failure().find("Screen/BackBtn: at its centre"), std::string::npos) << runner.failure();
  EXPECT_NE(runner.failure().find("the Android native card is on top"), std::string::npos) << runner.failure();
  EXPECT_EQ(run(tap), Runner::kExitOk);
  EXPECT_EQ(*back.presses, 0) << "the card took the tap";

  // The card's close button, through the same hit-testing: the card goes, the button is free.
  const OverlayItem* close = nullptr;
  for (const OverlayItem& item : CardLayout())
    if (item.action == AndroidScreens::kCloseNative) close = &item;
  ASSERT_TRUE(close);
  char tapClose[64];
  std::snprintf(tapClose, sizeof tapClose, "tap %.0f %.0f\n", close->rect.x + close->rect.width / 2,
                720 - (close->rect.y + close->rect.height / 2));
  EXPECT_EQ(run(std::string(tapClose) + "wait 0.5\nexpect pressable BackBtn\n" + tap), Runner::kExitOk)
      << runner.failure();
  EXPECT_FALSE(window->androidScreens().nativeShown());
  EXPECT_EQ(*back.presses, 1);

  // A key held by the script is the keyboard's key: its release on the keyboard stops the car.
  EXPECT_EQ(run("key W down\nframes 1\n"), Runner::kExitOk);
  EXPECT_EQ(engine::VehicleInput::throttle, 1);
  PushKey(SDL_SCANCODE_W, false);
  Frame();
  EXPECT_EQ(engine::VehicleInput::throttle, 0);
  EXPECT_FALSE(window->keys().held(ControlKey::W));
  EXPECT_FALSE(window->monitor().visible());
  EXPECT_EQ(run("key F1\nkey Esc\n"), Runner::kExitOk);
  EXPECT_TRUE(window->monitor().visible());
  EXPECT_EQ(*pause.presses, 1);
  runner.SetFrameObserver(nullptr);
}

// A small level: ground, a road, the car with its chase camera, an arrival arch and the finish.
class WindowSceneTest : public WindowTest {
 protected:
  void BuildLevel() {
    Object* road = world.CreateObject("Road");
    road->localPosition = {0, -0.25f, 60};
    road->AddComponent<engine::BoxCollider>(engine::Vec3{4, 0.25f, 80});
    car = world.CreateObject("Player");
    car->SetTag("Player");
    car->localPosition = {0, 1, 0};
    car->AddComponent<engine::Vehicle>();
    car->AddComponent<engine::VehicleReset>();
    Object* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<engine::ChaseCamera>()->target = car;
    Object* arrive = world.CreateObject("ArriveToast");
    arrive->localPosition = {0, 2, 30};
    arrive->AddComponent<engine::TriggerVolume>(engine::Vec3{4, 2, 0.5f});
    finish = world.CreateObject("FinishPos");
    finish->localPosition = {0, 3, 60};
    finish->AddComponent<engine::TriggerVolume>(engine::Vec3{5, 3, 0.5f});
  }
  Object* car = nullptr;
  Object* finish = nullptr;
};

TEST_F(WindowSceneTest, TheChaseCameraShowsSkyGroundCarAndTheFinishWhereTheCameraProjectsIt) {
  BuildLevel();
  Frame(30);
  RgbaImage frame = window->Capture();
  EXPECT_GT(Examine(frame, {0, 0, 1280, 720}).distinctColors, 50) << "a blank frame";
  uint32_t sky = PixelAt(frame, 640, 710);
  EXPECT_GT(Channel(sky, 8), Channel(sky, 24)) << "blue sky at the top: " << Hex(sky);
  // The car sits below the middle of the view, red.
  Region carRegion = Examine(frame, {590, 180, 100, 160}, 0);
  bool red = false;
  for (int y = 180; y < 360 && !red; y += 2)
    for (int x = 590; x < 690 && !red; x += 2) {
      uint32_t p = PixelAt(frame, x, y);
      red = Channel(p, 24) > 150 && Channel(p, 16) < 80 && Channel(p, 8) < 80;
    }
  EXPECT_TRUE(red) << "no red car body below the centre (" << carRegion.distinctColors << " colours)";
  // The finish gate's chequered beam: dark and light squares around where the camera projects its top.
  engine::ScreenPoint top = engine::Camera::Main()->WorldToScreenPoint({0, 5.8f, 60});
  ASSERT_FALSE(top.behind);
  Region beam = Examine(frame, {top.x - 40, top.y - 6, 80, 12}, 0);
  EXPECT_GT(beam.distinctColors, 3) << "the finish beam is not where the camera projects it";
}

// The world that stands still is built into its buffer once and drawn from it while the car
// drives; what changes it (a box added, as when a level loads) builds it again.
TEST_F(WindowSceneTest, TheStillWorldIsBuiltOnceAndAgainWhenItChanges) {
  BuildLevel();
  car->AddComponent<engine::VehicleController>();
  engine::VehicleInput::throttle = 1;
  Frame(60);
  const uint64_t builds = window->scene().stats().staticBuilds;
  EXPECT_GT(window->scene().stats().staticVertices, 0);
  Frame(60);
  EXPECT_EQ(window->scene().stats().staticBuilds, builds) << "rebuilt while only the car moved";
  EXPECT_LE(window->scene().stats().draws, 10) << "the still world, the car, its wheels, the ground and the sky";
  Object* wall = world.CreateObject("Wall");
  wall->localPosition = {8, 1, 20};
  wall->AddComponent<engine::BoxCollider>(engine::Vec3{0.5f, 1, 5});
  Frame();
  EXPECT_EQ(window->scene().stats().staticBuilds, builds + 1);
}

// A render scale below 1 draws the 3D scene at fewer pixels, stretched over the window; the UI
// is drawn over it at the window's own resolution, the same as at full scale.
TEST_F(WindowSceneTest, ARenderScaleBelowOneLeavesTheUiAtFullResolution) {
  BuildLevel();
  Object* canvas = MakeCanvas(world, "Canvas");
  Object* label = MakeText(world, canvas, "Label", {0, 250, 600, 80}, "距离 123米", 40);
  Frame(30);
  const RgbaImage full = window->Capture();
  window->SetRenderScale(0.5f);
  const RgbaImage half = window->Capture();
  window->SetRenderScale(1);
  const engine::Rect text = PixelRect(*label);
  // The label over the sky: only its glyphs, drawn alike at both scales, stand out from the sky.
  Region fullText = Examine(full, text), halfText = Examine(half, text);
  EXPECT_GT(fullText.differing, 100) << "no glyphs over the sky";
  EXPECT_NEAR(halfText.differing, fullText.differing, fullText.differing / 20) << "the UI was scaled with the scene";
  // The scene itself is drawn at a quarter of the pixels: the same picture, softer.
  Region fullScene = Examine(full, {300, 150, 680, 200}), halfScene = Examine(half, {300, 150, 680, 200});
  EXPECT_GT(halfScene.distinctColors, 20) << "the scaled scene is not drawn";
  uint32_t sky = PixelAt(half, 640, 700);
  EXPECT_GT(Channel(sky, 8), Channel(sky, 24)) << "blue sky at the top: " << Hex(sky);
  EXPECT_NE(fullScene.distinctColors, halfScene.distinctColors);
}

TEST_F(WindowSceneTest, DrivingKeysMoveTheCarForward) {
  BuildLevel();
  car->AddComponent<engine::VehicleController>();
  Frame(30);
  float start = car->localPosition.z;
  PushKey(SDL_SCANCODE_UP, true);
  Frame(120);
  PushKey(SDL_SCANCODE_UP, false);
  EXPECT_GT(car->localPosition.z - start, 3);
}

// A steady screen is drawn in one call from what the GPU already holds; a label that changes
// every frame only uses glyphs the atlas has.
TEST_F(WindowTest, SteadyFramesSendNothingAndAChangingLabelRendersNoNewGlyphs) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeImage(world, canvas, "Back", {0, 0, 1280, 720}, {0.1f, 0.2f, 0.3f, 1});
  MakeText(world, canvas, "Still", {0, 100, 600, 80}, "菜单 Menu");
  Object* counter = MakeText(world, canvas, "Counter", {0, -100, 600, 80}, "0123456789");
  Frame(2);
  EXPECT_EQ(window->uiRenderer().stats().draws, 2) << "the opaque panel, then both texts in one call from the atlas";
  const uint64_t glyphs = window->texts().uploads();
  Frame(30);
  EXPECT_EQ(window->uiRenderer().stats().uploadedBytes, 0u) << "a steady frame sent its vertices again";
  EXPECT_EQ(window->texts().uploads(), glyphs);
  for (int i = 0; i < 300; ++i) {
    counter->GetComponent<engine::Text>()->SetText(std::to_string(i * 7919));
    Frame();
  }
  EXPECT_EQ(window->texts().uploads(), glyphs) << "the digits were in the atlas already";
  EXPECT_GT(window->uiRenderer().stats().uploadedBytes, 0u) << "a changed label is sent";
}

TEST_F(WindowTest, F1ShowsTheAdMonitorWithTheRuleThatWithheldAnAd) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeImage(world, canvas, "Back", {0, 0, 1280, 720}, {0, 0, 0, 1});
  engine::Log::Info("Vessa_AD_Frame - Pos");
  engine::Trace::Ad("banner", false, "city");
  engine::Trace::Ad("reward", true);
  Frame();
  EXPECT_EQ(Examine(window->Capture(), {700, 0, 580, 720}).distinctColors, 1) << "hidden before F1";
  PushKey(SDL_SCANCODE_F1, true);
  Frame();
  ASSERT_TRUE(window->monitor().visible());
  ASSERT_EQ(window->monitor().entries().size(), 2u);
  EXPECT_EQ(window->monitor().entries()[1].ruleLine, "Vessa_AD_Frame - Pos");
  EXPECT_GT(Examine(window->Capture(), {700, 0, 580, 720}).distinctColors, 10) << "the monitor is not drawn";
}

TEST_F(WindowTest, OpeningLogsTheOpenGlEsContextItGot) {
  window.reset();
  testing_support::LogCapture log;
  std::string error;
  window = PlayerWindow::Open(host, error);
  ASSERT_TRUE(window) << error;
  EXPECT_TRUE(log.ContainsPart("window: OpenGL ES 3.")) << "the context is named";
}

TEST_F(WindowTest, ScreenshotWritesTheFrameAsPngAndAnUnwritablePathIsAnError) {
  Object* canvas = MakeCanvas(world, "Canvas");
  MakeImage(world, canvas, "Red", {0, 0, 1280, 720}, {1, 0, 0, 1});
  Frame();
  auto dir = std::filesystem::temp_directory_path() / ("player-shot-" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(window->Screenshot(dir / "sub" / "red.png", error)) << error;
  auto image = PngFile::Read(dir / "sub" / "red.png", error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 1280);
  EXPECT_EQ(image->height, 720);
  EXPECT_EQ(image->At(10, 10), 0xFF0000FFu);
  EXPECT_FALSE(window->Screenshot("/proc/no-such-dir/x.png", error));
  EXPECT_NE(error.find("/proc/no-such-dir/x.png"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
