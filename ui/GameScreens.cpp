// The behaviour of the game's screens: the menu and in-game groups, the start window, the level
// list, the pause window and the pause button.
#include "economy/CurrencyMgr.h"
#include "engine/Host.h"
#include "engine/Object.h"
#include "ui/CurrencyWnd.h"
#include "ui/InGameGroup.h"
#include "ui/InGameWnd.h"
#include "ui/LevelWnd.h"
#include "ui/MenuGroup.h"
#include "ui/MenuWnd.h"
#include "ui/PauseBtn.h"
#include "ui/PauseWnd.h"
#include "ui/ScenarioMgr.h"
#include "uiframework/UIMgr.h"

namespace {
constexpr float kPausedTimeScale = 0.01f;

template <class C>
void Attach(const engine::Ref<engine::Button>& button, C* owner, void (C::*handler)()) {
  // The listener holds a Ref and looks its owner up on each click, so a click after the owner is
  // gone does nothing. A button left unset gets no listener.
  if (engine::Button* b = button.get()) b->AddListener([self = engine::Ref<C>(owner), handler] {
      if (C* live = self.get()) (live->*handler)();
    });
}
}  // namespace

void MenuGroup::OnShow() {
  UIGroupEntity::OnShow();
  UIMgr::OpenWnd<MenuWnd>();
  UIMgr::OpenWnd<CurrencyWnd>();
  // Undoes MenuWnd's start button, which opened the level list and closed the start window.
  UIMgr::CloseWnd<LevelWnd>();
}

void InGameGroup::OnShow() {
  UIGroupEntity::OnShow();
  UIMgr::OpenWnd<InGameWnd>();
  UIMgr::CloseWnd<PauseWnd>();
}

void MenuWnd::OnCreate() { Attach(StartBtn, this, &MenuWnd::StartBtnOnClick); }

void MenuWnd::StartBtnOnClick() {
  UIMgr::OpenWnd<LevelWnd>();
  UIMgr::CloseWnd<MenuWnd>();
}

void LevelWnd::OnCreate() {
  // All level buttons share one handler that is not told which of them was clicked.
  for (auto& button : levelBtns) Attach(button, this, &LevelWnd::StartBtnOnClick);
}

void LevelWnd::StartBtnOnClick() {
  ScenarioMgr* scenario = ScenarioMgr::Instance();
  // Refused before spending: a level started during a switch would lose its stamina.
  if (scenario->RefuseWhileSwitching(ScenarioEnum::Scene)) return;
  // The switch starts only once the one unit of Power has been taken.
  if (CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, 1, true))
    scenario->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
}

void PauseBtn::OnCreate() {
  // A button set beforehand is kept; otherwise the one on this object is used. OnFirstFrame needs
  // the result to attach the click.
  if (!button) button = object().GetComponent<engine::Button>();
}

void PauseBtn::OnFirstFrame() { Attach(button, this, &PauseBtn::OnClick); }

void PauseBtn::OnClick() {
  UIMgr::OpenWnd<PauseWnd>();
  // At 0.01, one real second advances the game by 0.01 s, until PauseWnd::OnHide sets the scale
  // back to 1.
  engine::host().clock.SetTimeScale(kPausedTimeScale);
}

void PauseWnd::OnFirstFrame() {
  Attach(returnToMainMenuButton, this, &PauseWnd::ReturnToMainMenu);
  Attach(restartGameButton, this, &PauseWnd::RestartGame);
  Attach(continueGameButton, this, &PauseWnd::ContinueGame);
}

void PauseWnd::OnShow() { UIWindowEntity::OnShow(); }

void PauseWnd::OnHide() {
  OnHideAnimation();
  // Restored here rather than in the three button handlers, so that a close from elsewhere, such
  // as InGameGroup::OnShow, ends the slowdown too.
  engine::host().clock.SetTimeScale(1);
}

void PauseWnd::ReturnToMainMenu() {
  // Closed before the switch so that the loading clock runs at normal speed: its minimum of 2.2 s
  // of game time would last 220 s at a scale of 0.01.
  UIMgr::CloseWnd<PauseWnd>();
  ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
}

void PauseWnd::RestartGame() {
  UIMgr::CloseWnd<PauseWnd>();
  ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
}

void PauseWnd::ContinueGame() { UIMgr::CloseWnd<PauseWnd>(); }
