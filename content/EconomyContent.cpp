#include "content/EconomyContent.h"

#include "adplacement/LimitObject.h"
#include "adplacement/LoopBannerOnEnable.h"
#include "adplacement/NativeOnEnable.h"
#include "adplacement/ShowAdHelper.h"
#include "content/MenuLayout.h"
#include "content/UiBuild.h"
#include "economy/PowerPanel.h"
#include "economy/TreasureBtn.h"
#include "economy/TreasureWnd.h"
#include "engine/Assets.h"
#include "uiframework/BackButtons.h"
#include "uiframework/CanvasOrder.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::Rect;
using engine::World;

// The rules under which the treasure box is withheld, its master switch HasTreasure among them.
void HideWhileTreasureWithheld(Object& object) {
  auto* limit = object.AddComponent<Vessa::AdFrame::LimitObject>();
  limit->useLocationLimit = true;
  limit->useWorkingTimeLimit = true;
  limit->useTreasureLimit = true;
}

// A chest button: the chest icon over its label.
engine::Button* ChestButton(World& w, Object* parent, std::string name, const Layout& layout) {
  engine::Button* button = MakeButton(w, parent, std::move(name), layout, "", kChestButton);
  Object* o = &button->object();
  Icon(w, o, "ChestIcon", {{0.15f, 0.35f}, {0.85f, 0.95f}, {}, {0, 0}}, kIconChest);
  auto* label = o->FindChild("Text")->GetComponent<engine::Text>();
  label->SetText(kChestLabel);
  label->fontSize = kFontSmall;
  auto* rect = label->object().GetComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0.35f};
  return button;
}

// A modal panel of the given size, its native slot below it above the banner: both centred in
// the safe area, the panel in what the slot leaves. Returns the panel's rectangle in the frame.
struct ModalPlan {
  Rect panel;
  Rect slot;
};
ModalPlan PlanWithSlotBelow(const Frame& f, engine::Vec2 panel, float slotHeight) {
  Rect area = f.Safe();
  Rect slot = TakeBottom(area, slotHeight);
  slot.width = Stretch(f.width, 760);
  slot.x = (f.width - slot.width) / 2;
  return {CentreIn(area, panel), slot};
}

}  // namespace

// The box window: modal (a dimmed backdrop takes every press outside its panel), with the box,
// the bar, the tap button and a close button. It leaves no room for a native card: a card that
// is up waits while the window covers its slot.
Object* BuildTreasureWindow(World& w) {
  const Frame f = ScreenFrame();
  Object* root = CanvasRoot(w, "TreasureWnd", canvasorder::kTreasure);
  Backdrop(w, root, f);
  auto* window = root->AddComponent<TreasureWnd>();
  const engine::Vec2 size{Stretch(f.width, 560), 540};
  const Rect panel = CentreIn(f.Safe(), size);
  // The panel is drawn first; its parts are the window's own children (scripts reach them as
  // "TreasureWnd/open", ...), placed over it.
  Panel(w, root, "Panel", Place(panel, f), kPanel);
  Rect inner{panel.x + kMargin, panel.y + kMargin, size.x - 2 * kMargin, size.y - 2 * kMargin};
  Rect title = TakeTop(inner, 70);
  const Rect closeAt = CentreIn(TakeRight(title, kSmallButton), {kSmallButton, kSmallButton});
  window->close = MakeButton(w, root, "closeBtn", Place(closeAt, f), "X", kCancel);
  Label(w, root, "Title", Place(title, f), "连续点击打开宝箱", kFontHeading);
  const Rect tap = TakeBottom(inner, 90);
  const Rect bar = TakeBottom(inner, 36);
  window->treasureGO = &Icon(w, root, "Treasure", Place(CentreIn(inner, {200, 200}), f), kIconChest)->object();
  window->slider = Panel(w, root, "slider", Place(CentreIn(bar, {300, 36}), f), kTrack);
  // Anchored and pivoted at the track's left edge: the fill grows to the right as its width grows.
  window->hander =
      Panel(w, &window->slider->object(), "hander", {{0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 36}, {0, 0.5f}}, kFill);
  window->hander->raycastTarget = false;
  window->open = MakeButton(w, root, "open", Place(CentreIn(tap, {240, 90}), f), "点击");
  root->AddComponent<BackButtons>()->buttons = {window->close};
  return root;
}

void RegisterEconomyTemplates() {
  engine::Assets::RegisterTemplate(std::string(TreasureWnd::kTemplatePath), BuildTreasureWindow);
}

Object* BuildPowerPanel(World& w, Object* parent) {
  const Frame f = ScreenFrame();
  const menulayout::Zones zones = menulayout::For(f);
  Object* root = Node(w, parent, "PowerPanel", Fill());
  const engine::Vec2 tagSize = menulayout::kPowerTag;
  Object* tag = &Panel(w, root, "PowerTag", Place(zones.powerTag, f, {0, 1}), kBar)->object();
  Icon(w, tag, "PowerIcon", At({0, 0.5f}, {8 + kIconSize / 2, 0}, {kIconSize, kIconSize}), kIconPanelStamina);
  Label(w, tag, "power", At({0.5f, 0.5f}, {-8, 0}, {tagSize.x - 2 * (kIconSize + 16), 56}), "", kFontButton);
  MakeButton(w, tag, "add", At({1, 0.5f}, {-8 - kSmallButton / 2, 0}, {kSmallButton, kSmallButton}), "+", kAdd);

  // The offer: modal, with the room for the native card the offer asks for below it.
  const engine::Vec2 offerSize{Stretch(f.width, 520), 320};
  const ModalPlan plan = PlanWithSlotBelow(f, offerSize, f.portrait ? 260 : 200);
  Object* offer = &Panel(w, root, "PowerAdd", Place(plan.panel, f), kPanel)->object();
  Backdrop(w, offer, f);
  NativeSlot(w, offer, Place(Within(plan.slot, plan.panel), offerSize, {0.5f, 0}));
  Rect inner{kMargin, kMargin, offerSize.x - 2 * kMargin, offerSize.y - 2 * kMargin};
  Label(w, offer, "Title", Place(TakeTop(inner, 60), offerSize, {0.5f, 1}), "观看视频获取体力", kFontHeading);
  const auto buttons = Row(TakeBottom(inner, 72), 2, {200, 72});
  Label(w, offer, "addNum", Place(CentreIn(inner, {200, 70}), offerSize), "", kFontCount);
  engine::Button* yes = MakeButton(w, offer, "BtnYes", Place(buttons[0], offerSize, {0.5f, 0}), "观看视频");
  Icon(w, &yes->object(), "videoImg", At({0, 0.5f}, {22, 0}, {30, 30}), kIconVideo);
  offer->AddComponent<BackButtons>()->buttons = {
      MakeButton(w, offer, "BtnNo", Place(buttons[1], offerSize, {0.5f, 0}), "取消", kCancel)};
  root->AddComponent<PowerPanel>();
  return root;
}

Object* BuildEconomyCanvas(World& w) {
  const Frame f = ScreenFrame();
  Object* canvas = CanvasRoot(w, "EconomyCanvas", canvasorder::kEconomy);
  canvas->AddComponent<Vessa::AdFrame::LoopBannerOnEnable>();
  BuildPowerPanel(w, canvas);
  const menulayout::Zones zones = menulayout::For(f);
  Object* chest =
      &ChestButton(w, canvas, "TreasureBtn", Place(zones.treasureBtn, f, {f.portrait ? 1.f : 0.f, 1}))->object();
  // The button asks the permission on its first frame, before the rules may hide it.
  chest->AddComponent<TreasureBtn>();
  HideWhileTreasureWithheld(*chest);
  // The offer is drawn over the treasure button and the counter.
  canvas->FindChild("PowerPanel")->SetAsLastSibling();
  return canvas;
}

void AddPauseAdPlacements(World& w, Object& pauseWindow, const Layout& chestLayout) {
  pauseWindow.AddComponent<Vessa::AdFrame::NativeOnEnable>()->nativeType = Vessa::AdFrame::NativeType::Pause;
  Object* chest = &ChestButton(w, &pauseWindow, "TreasureChestBtn", chestLayout)->object();
  auto* helper = chest->AddComponent<Vessa::AdFrame::ShowAdHelper>();
  helper->adType = Vessa::AdFrame::AdType::Treasure;
  helper->whenShow = Vessa::AdFrame::WhenShow::OnButtonClick;
  HideWhileTreasureWithheld(*chest);
}
