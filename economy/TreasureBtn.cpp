/*
 * Hooks a scene button up to the treasure window; without a button component, the ad manager is
 * not asked.
 */
#include "economy/TreasureBtn.h"

#include "ads/AdMgr.h"
#include "economy/TreasureWnd.h"
#include "engine/Object.h"

void TreasureBtn::OnFirstFrame() {
  btn = object().GetComponent<engine::Button>();
  engine::Button* button = btn.get();
  if (button && Vessa::AdFrame::AdMgr::Instance()->CanShowTreasure()) button->AddListener(&TreasureWnd::Open);
}
