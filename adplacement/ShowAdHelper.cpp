/*
 * Turns one of four triggers into a single ShowAd call. OnCreate wires the button or toggle, the
 * activation hooks compare whenShow themselves, and ShowAd picks the request from adType at the
 * time of the trigger.
 */
#include "adplacement/ShowAdHelper.h"

#include "ads/AdMgr.h"
#include "economy/TreasureWnd.h"
#include "engine/Object.h"
#include "engine/WeakCall.h"

namespace Vessa::AdFrame {

void ShowAdHelper::OnCreate() {
  adButton = object().GetComponent<engine::Button>();
  adToggle = object().GetComponent<engine::Toggle>();
  // A listener is added only for the trigger set at creation; changing whenShow to a click or
  // toggle later wires nothing.
  if (engine::Button* button = adButton.get(); button && whenShow == WhenShow::OnButtonClick)
    button->AddListener(engine::WeakCall(this, &ShowAdHelper::OnAdButtonClick));
  if (engine::Toggle* toggle = adToggle.get(); toggle && whenShow == WhenShow::OnToggleChangeOn)
    toggle->AddListener(engine::WeakCall(this, &ShowAdHelper::OnAdToggleValueChanged));
}

void ShowAdHelper::OnActivate() {
  if (whenShow == WhenShow::OnEnable) ShowAd();
}

void ShowAdHelper::OnDeactivate() {
  if (whenShow == WhenShow::OnDisable) ShowAd();
}

void ShowAdHelper::OnAdButtonClick() {
  // Checked again on each click, so a whenShow changed after creation silences the button. The
  // toggle handler has no such check.
  if (whenShow == WhenShow::OnButtonClick) ShowAd();
}

void ShowAdHelper::OnAdToggleValueChanged(bool isOn) {
  if (isOn) ShowAd();
}

void ShowAdHelper::ShowAd() {
  switch (adType) {
    case AdType::Banner: AdMgr::Instance()->ShowBanner(); break;
    case AdType::Native: AdMgr::Instance()->ShowNative(NativeType::Other, false); break;
    case AdType::Reward: AdMgr::Instance()->ShowReward(nullptr); break;
    case AdType::Treasure: TreasureWnd::Open(); break;
    case AdType::None: break;
  }
}

}  // namespace Vessa::AdFrame
