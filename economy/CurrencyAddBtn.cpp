/*
 * Turns a click on the object's button into a prompt for a rewarded video; CurrencyMgr asks for
 * the video and pays the bonus once the player confirms.
 */
#include "economy/CurrencyAddBtn.h"

#include <string>

#include "economy/CurrencyMgr.h"
#include "engine/Object.h"
#include "engine/WeakCall.h"
#include "uiframework/HUDMgr.h"

void CurrencyAddBtn::OnFirstFrame() {
  button = object().GetComponent<engine::Button>();
  if (engine::Button* b = button.get()) b->AddListener(engine::WeakCall(this, &CurrencyAddBtn::OnClick));
}

void CurrencyAddBtn::OnClick() {
  switch (type) {
    case CurrencyType::Coin: RewardCoin(); break;
    case CurrencyType::Power: RewardPower(); break;
    case CurrencyType::Diamond: RewardDiamond(); break;
  }
}

void CurrencyAddBtn::OfferVideo(CurrencyType currency) {
  HUDMessage prompt;
  prompt.Title = "观看视频";
  prompt.Content = "是否观看视频?\n 获得" + std::to_string(CurrencyMgr::GetCurrencyAddNum(currency)) +
                   std::string(CurrencyMgr::GetCurrencyName(currency));
  prompt.BtnShow = true;
  prompt.confirmVideo = true;
  // Captures the currency by value and not the component, so confirming does not depend on the
  // button still existing.
  prompt.ConfirmAction = [currency] { CurrencyMgr::WatchVideoForBonus(currency); };
  HUDMgr::ShowHUD(prompt);
}
