/*
 * Looks for the button first and asks CanShowTreasure only if there is one; the answer is not
 * asked for again on a click.
 */
#include "adplacement/RewardAdBtn.h"

#include "ads/AdMgr.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

void RewardAdBtn::OnFirstFrame() {
  btn = object().GetComponent<engine::Button>();
  engine::Button* button = btn.get();
  if (button && AdMgr::Instance()->CanShowTreasure())
    button->AddListener([] { AdMgr::Instance()->ShowReward(nullptr); });
}

}  // namespace Vessa::AdFrame
