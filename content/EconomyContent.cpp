#include "content/EconomyContent.h"

#include "ads/placement/LimitObject.h"
#include "ads/placement/LoopBannerOnEnable.h"
#include "ads/placement/NativeOnEnable.h"
#include "ads/placement/ShowAdHelper.h"
#include "content/UiBuild.h"
#include "economy/PowerPanel.h"
#include "economy/TreasureBtn.h"
#include "economy/TreasureWnd.h"
#include "engine/Assets.h"

namespace {

using namespace uibuild;
using engine::Object;
using engine::World;

// Above the window groups (the in-game group sorts at 200), under the dialogs (500).
constexpr int kEconomyOrder = 300;
constexpr int kTreasureOrder = 400;

const engine::Color kPanel{0.12f, 0.14f, 0.2f, 0.96f};
const engine::Color kChest{0.85f, 0.55f, 0.15f, 1};

// The rules under which the treasure box is withheld, besides its master switch.
void HideWhileTreasureWithheld(Object& object) {
  auto* limit = object.AddComponent<Vessa::AdFrame::LimitObject>();
  limit->useLocationLimit = true;
  limit->useWorkingTimeLimit = true;
  limit->useTreasureLimit = true;
}

}  // namespace

Object* BuildTreasureWindow(World& w) {
  Object* root = CanvasRoot(w, "TreasureWnd", kTreasureOrder);
  root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.7f};
  auto* window = root->AddComponent<TreasureWnd>();
  Label(w, root, "Title", At({0.5f, 0.85f}, {}, {600, 70}), "连续点击打开宝箱", 44);
  Panel(w, root, "Treasure", At({0.5f, 0.58f}, {}, {220, 200}), kChest, "treasure");
  window->slider = Panel(w, root, "slider", At({0.5f, 0.36f}, {}, {300, 36}), {0.25f, 0.25f, 0.3f, 1});
  // Anchored and pivoted at the track's left edge: the fill grows to the right as its width grows.
  window->hander =
      Panel(w, &window->slider->object(), "hander", {{0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 36}, {0, 0.5f}}, {1, 0.8f, 0.1f, 1});
  window->open = MakeButton(w, root, "open", At({0.5f, 0.2f}, {}, {240, 90}), "点击");
  return root;
}

void RegisterEconomyTemplates() {
  engine::Assets::RegisterTemplate(std::string(TreasureWnd::kTemplatePath), BuildTreasureWindow);
}

Object* BuildPowerPanel(World& w, Object* parent) {
  Object* root = Node(w, parent, "PowerPanel", Fill());
  Object* tag = &Panel(w, root, "PowerTag", At({0, 1}, {150, -135}, {240, 64}), {0, 0, 0, 0.35f})->object();
  Panel(w, tag, "PowerIcon", At({0, 0.5f}, {32, 0}, {44, 44}), {0.4f, 0.9f, 0.4f, 1}, "power");
  Label(w, tag, "power", At({0.5f, 0.5f}, {-5, 0}, {110, 56}), "", 32);
  MakeButton(w, tag, "add", At({1, 0.5f}, {-32, 0}, {48, 48}), "+", {0.3f, 0.75f, 0.35f, 1});

  Object* offer = &Panel(w, root, "PowerAdd", At({0.5f, 0.5f}, {}, {480, 320}), kPanel)->object();
  Label(w, offer, "Title", At({0.5f, 1}, {0, -50}, {400, 60}), "观看视频获取体力", 36);
  Label(w, offer, "addNum", At({0.5f, 0.5f}, {0, 20}, {200, 70}), "", 52);
  MakeButton(w, offer, "BtnYes", At({0.5f, 0}, {-110, 60}, {180, 70}), "观看视频");
  MakeButton(w, offer, "BtnNo", At({0.5f, 0}, {110, 60}, {180, 70}), "取消", {0.45f, 0.48f, 0.55f, 1});
  root->AddComponent<PowerPanel>();
  return root;
}

Object* BuildEconomyCanvas(World& w) {
  Object* canvas = CanvasRoot(w, "EconomyCanvas", kEconomyOrder);
  canvas->AddComponent<Vessa::AdFrame::LoopBannerOnEnable>();
  BuildPowerPanel(w, canvas);
  Object* chest = &MakeButton(w, canvas, "TreasureBtn", At({0, 0.5f}, {110, 40}, {150, 150}), "宝箱", kChest)->object();
  // The button asks the permission on its first frame, before the rules may hide it.
  chest->AddComponent<TreasureBtn>();
  HideWhileTreasureWithheld(*chest);
  return canvas;
}

void AddPauseAdPlacements(World& w, Object& pauseWindow) {
  pauseWindow.AddComponent<Vessa::AdFrame::NativeOnEnable>()->nativeType = Vessa::AdFrame::NativeType::Pause;
  Object* chest =
      &MakeButton(w, &pauseWindow, "TreasureChestBtn", At({0.5f, 0.5f}, {350, 0}, {150, 150}), "宝箱", kChest)->object();
  auto* helper = chest->AddComponent<Vessa::AdFrame::ShowAdHelper>();
  helper->adType = Vessa::AdFrame::AdType::Treasure;
  helper->whenShow = Vessa::AdFrame::WhenShow::OnButtonClick;
  HideWhileTreasureWithheld(*chest);
}
