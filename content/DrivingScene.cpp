#include "content/DrivingScene.h"

#include "content/DrivingWorld.h"
#include "content/EconomyContent.h"
#include "content/UiBuild.h"
#include "engine/ui/HoldButton.h"
#include "level/DrivingControls.h"
#include "level/FinishText.h"
#include "level/Speedometer.h"
#include "ui/InGameGroup.h"
#include "ui/InGameWnd.h"
#include "ui/PauseBtn.h"
#include "ui/PauseWnd.h"
#include "ui/ScenarioMgr.h"
#include "ui/SoundToggle.h"
#include "uiframework/BackButtons.h"
#include "uiframework/CanvasOrder.h"
#include "uiframework/UIMgr.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::Rect;
using engine::World;

// Transparent over the level: only the pause button.
void BuildInGameWindow(World& w, Object* group) {
  auto* window = Window<InGameWnd>(w, group, "InGameWnd", Fill());
  MakeButton(w, &window->object(), "PauseBtn", At({1, 1}, {-kMargin - 50, -kMargin - 50}, {100, 100}), "暂停", kBar)
      ->object()
      .AddComponent<PauseBtn>();
}

// Modal over the level: the panel with its three buttons and the sound switch, the treasure chest
// beside it and the room for the Pause native card (beside the panel in landscape, below it in
// portrait).
void BuildPauseWindow(World& w, Object* group, const Frame& f) {
  auto* window = Window<PauseWnd>(w, group, "PauseWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = kBackdrop;
  const engine::Vec2 panelSize{440, 550}, chestSize{150, 150};
  Rect area = f.Safe();
  const engine::Vec2 slotBeside{440, 260};
  Rect slotAt = f.portrait ? TakeBottom(area, 260) : Rect{};
  const float total = chestSize.x + kGap + panelSize.x + (f.portrait ? 0 : kGap + slotBeside.x);
  const float left = area.x + (area.width - total) / 2;
  const Rect panelAt{left + chestSize.x + kGap, area.y + (area.height - panelSize.y) / 2, panelSize.x, panelSize.y};
  const Rect chestAt{left, panelAt.y + panelSize.y - chestSize.y, chestSize.x, chestSize.y};
  if (!f.portrait)
    slotAt = {panelAt.x + panelSize.x + kGap, panelAt.y + (panelSize.y - slotBeside.y) / 2, slotBeside.x, slotBeside.y};
  Object* panel = &Panel(w, o, "Panel", Place(panelAt, f), kPanel)->object();
  Rect inner{kMargin, kMargin, panelSize.x - 2 * kMargin, panelSize.y - 2 * kMargin};
  Label(w, panel, "Title", Place(TakeTop(inner, 70), panelSize, {0.5f, 1}), "暂停", kFontScreenTitle);
  const auto buttons = Column(inner, 4, {300, 80});
  window->continueGameButton = MakeButton(w, panel, "continueGameButton", Place(buttons[0], panelSize), "继续游戏");
  window->restartGameButton = MakeButton(w, panel, "restartGameButton", Place(buttons[1], panelSize), "重新开始");
  window->returnToMainMenuButton =
      MakeButton(w, panel, "returnToMainMenuButton", Place(buttons[2], panelSize), "返回菜单");
  engine::Image* sound = Panel(w, panel, "SoundToggle", Place(buttons[3], panelSize), kBar, "button");
  Label(w, &sound->object(), "Text", Fill(), "声音", kFontButton);
  sound->object().AddComponent<engine::Toggle>();
  sound->object().AddComponent<SoundToggle>();
  o->AddComponent<BackButtons>()->buttons = {window->continueGameButton};  // back resumes the game
  NativeSlot(w, o, Place(slotAt, f, {0.5f, 0}));
  AddPauseAdPlacements(w, *o, Place(chestAt, f));
}

// The level's controls (reset button, time label) on a canvas of the level's own, above the
// banner's room: the in-game group outlives the scene, and a later load's copy of it is
// removed, so neither can hold them.
Object* BuildLevelHud(World& w) {
  Object* canvas = CanvasRoot(w, "LevelHud", canvasorder::kLevelHud);
  return Node(w, canvas, "LevelControls",
              {{0, 0}, {1, 1}, {0, Vessa::AdFrame::kBannerRoomUnits / 2}, {0, -Vessa::AdFrame::kBannerRoomUnits}});
}

// The driving controls for a touch screen at the bottom of the HUD, where the thumbs rest:
// the steering buttons under the left thumb, the pedals under the right (the accelerator
// outermost, the brake inside it), the reset button above the pedals, and the speedometer
// between the two groups, or above the steering where the screen is too narrow for it there.
// In the HUD's units, its origin at the bottom-left of the room above the banner's.
void BuildDrivingControls(World& w, Object* hud, const Frame& f) {
  const engine::Vec2 hudSize{f.width, f.height - f.bannerRoom};
  const float size = kDriveControlSize;
  const engine::Vec2 speedSize{240, 60};
  Rect area{kMargin, kMargin, hudSize.x - 2 * kMargin, hudSize.y - 2 * kMargin};
  Rect left = TakeLeft(area, 2 * size + kGap);
  Rect right = TakeRight(area, 2 * size + kGap);

  const auto steering = Row(TakeBottom(left, size), 2, {size, size});
  const Rect pedals = TakeBottom(right, kAcceleratorHeight);
  const Rect brakeAt{pedals.x, pedals.y, size, size};
  const Rect acceleratorAt{pedals.x + size + kGap, pedals.y, size, kAcceleratorHeight};
  const Rect resetAt{right.x + right.width - kResetSize, right.y, kResetSize, kResetSize};
  const bool speedBetween = area.width >= speedSize.x;
  const Rect speedAt = speedBetween ? CentreIn(TakeBottom(area, speedSize.y), speedSize)
                                    : CentreIn(TakeBottom(left, speedSize.y), speedSize);

  auto* controls = hud->AddComponent<DrivingControls>();
  controls->idleColor = kDriveControl;
  controls->pressedColor = kDriveControlPressed;
  auto control = [&](const char* name, const Rect& at, engine::Vec2 anchor, std::string_view label, int fontSize) {
    auto* button = MakeButton<engine::HoldButton>(w, hud, name, Place(at, hudSize, anchor), label, kDriveControl);
    button->object().FindChild("Text")->GetComponent<engine::Text>()->fontSize = fontSize;
    return button;
  };
  controls->steerLeft = control("SteerLeft", steering[0], {0, 0}, kSteerLeftLabel, kFontArrow);
  controls->steerRight = control("SteerRight", steering[1], {0, 0}, kSteerRightLabel, kFontArrow);
  controls->brake = control("Brake", brakeAt, {1, 0}, kBrakeLabel, kFontHeading);
  controls->accelerator = control("Accelerator", acceleratorAt, {1, 0}, kAcceleratorLabel, kFontHeading);

  if (Object* reset = hud->FindChild("ResetBtn"))
    if (auto* rect = reset->GetComponent<engine::RectTransform>()) Relayout(*rect, Place(resetAt, hudSize, {1, 0}));

  // The band the controls take at the bottom, which the finish's label keeps above.
  float bandTop = 0;
  for (const Rect& r : {steering[0], brakeAt, acceleratorAt, speedAt}) bandTop = std::max(bandTop, r.y + r.height);
  Object* band = Node(w, hud, "ControlsBand", {{0, 0}, {1, 0}, {0, bandTop / 2}, {0, bandTop}});
  if (Object* finish = w.FindByPath("FinishPos"))
    if (auto* label = finish->GetComponent<FinishText>())
      label->keepAbove = band->GetComponent<engine::RectTransform>();

  engine::Text* speed =
      Label(w, hud, "Speedometer", Place(speedAt, hudSize, {speedBetween ? 0.5f : 0.0f, 0}), "0 km/h", kFontSpeed);
  speed->color = kSpeedometer;
  speed->object().AddComponent<Speedometer>();
}

}  // namespace

void BuildDrivingScene(World& world) {
  const Frame f = ScreenFrame();
  world.CreateObject("UIMgr")->AddComponent<UIMgr>();
  world.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  Object* group = CanvasRoot(world, "InGameGroup", 0);
  group->AddComponent<InGameGroup>();
  BuildInGameWindow(world, group);
  BuildPauseWindow(world, group, f);
  Object* hud = BuildLevelHud(world);
  BuildDrivingWorld(world, hud);
  BuildDrivingControls(world, hud, f);
}
