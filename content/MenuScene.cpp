/*
 * Builds the menu scene: one canvas group with three full-size windows, beside the manager objects
 * and the economy canvas. BuildMenuScene reads the screen frame once and hands it to the three
 * window builders; each derives its zones from it through menulayout::For, which keeps windows
 * drawn over one another to the same plan. Buttons reach their behaviour through the windows'
 * fields or through components added here.
 */
#include "content/MenuScene.h"

#include <string>

#include "content/AdContent.h"
#include "content/EconomyContent.h"
#include "content/MenuLayout.h"
#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "economy/CurrencyAddBtn.h"
#include "economy/CurrencyText.h"
#include "report/GameBehaviorMgr.h"
#include "ui/CurrencyWnd.h"
#include "ui/LevelWnd.h"
#include "ui/MenuGroup.h"
#include "ui/MenuWnd.h"
#include "ui/ScenarioMgr.h"
#include "uiframework/HUDShowBtn.h"
#include "uiframework/Toast.h"
#include "uiframework/UIMgr.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::Rect;
using engine::World;

constexpr int kLevels = 6;

void BuildStartWindow(World& w, Object* group, const Frame& f) {
  const menulayout::Zones zones = menulayout::For(f);
  auto* window = Window<MenuWnd>(w, group, "MenuWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = kScreenMenu;
  // Two rows 120 high with 60 between them, 300 units in all: the title fills the first and the
  // 100-high button is centred in the second.
  const auto parts = Column(zones.centre, 2, {Stretch(zones.centre.width, 640, 0), 120}, 60);
  Label(w, o, "Title", Place(parts[0], f), "开车当CEO", kFontHero);
  window->StartBtn = MakeButton(w, o, "StartBtn", Place(CentreIn(parts[1], {280, 100}), f), "开始游戏");
  AddStartupMenuButtons(w, o, Place(zones.storeButtons, f, {1, 0}));
}

// Six levels: three columns of two rows in landscape, two columns of three rows in portrait.
void BuildLevelList(World& w, Object* group, const Frame& f) {
  const menulayout::Zones zones = menulayout::For(f);
  auto* window = Window<LevelWnd>(w, group, "LevelWnd", Fill());
  Object* o = &window->object();
  o->AddComponent<engine::Image>()->color = kScreenLevels;
  const int columns = f.portrait ? 2 : 3;
  const engine::Vec2 cell{200, 120}, gap{24, 24};
  // Division rounded up, so a partly filled last row still counts: six levels give (6 + 3 - 1) / 3
  // = 2 rows in landscape and (6 + 2 - 1) / 2 = 3 in portrait.
  const int rows = (kLevels + columns - 1) / columns;
  const float gridHeight = rows * cell.y + (rows - 1) * gap.y;
  // Title, gap and grid are centred as one block, 384 high in landscape and 528 in portrait.
  // TakeTop cuts the title and the gap off area, so the title has to be placed before Grid lays
  // out what is left.
  Rect area = CentreIn(zones.centre, {zones.centre.width, 80 + 40 + gridHeight});
  Label(w, o, "Title", Place(CentreIn(TakeTop(area, 80, 40), {400, 80}), f), "选择关卡", kFontScreenTitle);
  const auto cells = Grid(area, kLevels, columns, cell, gap);
  // Names and captions count from 1, cells and levelBtns from 0: levelBtns[0] is "Level1".
  for (int i = 0; i < kLevels; ++i)
    window->levelBtns.emplace_back(
        MakeButton(w, o, "Level" + std::to_string(i + 1), Place(cells[i], f), "第" + std::to_string(i + 1) + "关"));
}

// One currency of the bar: icon, amount and reward button in a cell of the bar.
void BuildCurrency(World& w, Object* bar, const std::string& name, float anchorX, CurrencyType type,
                   std::string_view icon) {
  const engine::Vec2 anchor{anchorX, 0.5f};
  constexpr float kAmount = 96;
  // The row's full width, with 8 between neighbours. The row is centred on the anchor: offsets run
  // from -kSpan / 2, the icon's left edge, to kSpan / 2, the button's right edge.
  constexpr float kSpan = kIconSize + 8 + kAmount + 8 + kSmallButton;
  Icon(w, bar, name + "Icon", At(anchor, {-kSpan / 2 + kIconSize / 2, 0}, {kIconSize, kIconSize}), icon);
  auto* amount = Label(w, bar, name + "Text", At(anchor, {-kSpan / 2 + kIconSize + 8 + kAmount / 2, 0}, {kAmount, 50}),
                       "", kFontBody)
                     ->object()
                     .AddComponent<CurrencyText>();
  amount->type = type;
  MakeButton(w, bar, name + "AddBtn", At(anchor, {kSpan / 2 - kSmallButton / 2, 0}, {kSmallButton, kSmallButton}), "+",
             kAdd)
      ->object()
      .AddComponent<CurrencyAddBtn>()
      ->type = type;
}

// Drawn over the start window and the level list: the currency bar at the top, the unlock
// button at the bottom left, above the banner.
void BuildCurrencyBar(World& w, Object* group, const Frame& f) {
  const menulayout::Zones zones = menulayout::For(f);
  auto* window = Window<CurrencyWnd>(w, group, "CurrencyWnd", Fill());
  Object* o = &window->object();
  // Anchored to both top corners with no extra width, so the strip spans its parent and hangs from
  // the top edge.
  Object* strip = &Panel(w, o, "Bar", {{0, 1}, {1, 1}, {0, 0}, {0, zones.bar.height}, {0.5f, 1}}, kBar)->object();
  // The anchors are the centres of three equal cells: on a bar 1200 wide they fall at 200, 600 and
  // 1000.
  BuildCurrency(w, strip, "Coin", 1 / 6.f, CurrencyType::Coin, kIconCoin);
  BuildCurrency(w, strip, "Power", 3 / 6.f, CurrencyType::Power, kIconStamina);
  BuildCurrency(w, strip, "Diamond", 5 / 6.f, CurrencyType::Diamond, kIconDiamond);
  engine::Button* unlockButton = MakeButton(w, o, "UnlockBtn", Place(zones.unlockBtn, f, {0, 0}), "解锁角色");
  Icon(w, &unlockButton->object(), "videoImg", At({0, 0.5f}, {22, 0}, {30, 30}), kIconVideo);
  auto* unlock = unlockButton->object().AddComponent<HUDShowBtn>();
  unlock->rewardEvent = {[] { Toast::showToast("解锁成功", ToastLength::LENGTH_SHORT); }};
}

}  // namespace

void BuildMenuScene(World& world) {
  const Frame f = ScreenFrame();
  BuildAdManager(world);
  world.CreateObject("UIMgr")->AddComponent<UIMgr>();
  world.CreateObject("ScenarioMgr")->AddComponent<ScenarioMgr>();
  Object* group = CanvasRoot(world, "MenuGroup", 0);
  group->AddComponent<MenuGroup>();
  // Siblings are drawn in order, so the currency bar has to be built last to stay above both
  // windows.
  BuildStartWindow(world, group, f);
  BuildLevelList(world, group, f);
  BuildCurrencyBar(world, group, f);
  BuildEconomyCanvas(world);
  // The behaviour reporter starts with the menu, that is after consent; it then persists.
  world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
}
