/*
 * Runs the whole win inside the trigger callback: sound, ad request, stamina, dialog, then the
 * level report. No flag records an earlier win, so the stamina and the report repeat with each
 * tagged entry. Leaving the level is left to the dialog's two actions.
 */
#include "level/FinishPos.h"

#include "ads/AdMgr.h"
#include "core/LevelMgr.h"
#include "core/SoundCues.h"
#include "economy/CurrencyMgr.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "report/GameBehaviorMgr.h"
#include "ui/ScenarioMgr.h"
#include "uiframework/HUDMgr.h"

namespace {
constexpr int32_t kWinStamina = 5;
}

const std::function<void()>& FinishPos::RestartAction() {
  // Static, so the returned reference outlives the call. The lambda captures nothing and looks up
  // the manager when it runs, so it does not depend on the finish object still existing.
  static const std::function<void()> action = [] {
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  };
  return action;
}

const std::function<void()>& FinishPos::BackToMenuAction() {
  static const std::function<void()> action = [] {
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
  };
  return action;
}

void FinishPos::OnTriggerEnter(engine::Collider& other) {
  // Untagged colliders leave here, before any sound, ad or stamina.
  if (!other.object().CompareTag("Player")) return;
  engine::Log::Info("Win");
  SoundCues::Raise(SoundCue::Win);
  Vessa::AdFrame::AdMgr::Instance()->ShowNative(Vessa::AdFrame::NativeType::Result, false);
  // A negative spend adds: the win's stamina.
  CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, -kWinStamina, true);
  HUDMessage message;
  message.Title = "游戏胜利";
  message.Content = "恭喜您,成为Ceo";
  message.BtnShow = true;
  message.ConfirmText = "重新开始";
  message.ConfirmAction = RestartAction();
  message.CancelText = "返回主菜单";
  message.CancelAction = BackToMenuAction();
  message.CloseBtnEnable = true;
  message.CloseEnable = true;
  HUDMgr::ShowHUD(message);
  // The reporter counts the completed level under the number the level logic holds.
  if (auto* reporter = GameBehaviorMgr::Instance()) reporter->LevelComplete(LevelMgr::Level());
}
