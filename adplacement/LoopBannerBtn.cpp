/*
 * Wires its object's button to a static handler that either asks for a single banner or starts the
 * loop, depending on the build target.
 */
#include "adplacement/LoopBannerBtn.h"

#include "ads/AdMgr.h"
#include "ads/BuildTarget.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

void LoopBannerBtn::OnFirstFrame() {
  currentBtn = object().GetComponent<engine::Button>();
  if (engine::Button* button = currentBtn.get()) button->AddListener(&LoopBannerBtn::OnClick);
}

void LoopBannerBtn::OnClick() {
  AdMgr* manager = AdMgr::Instance();
  const BuildTarget* target = FindBuildTarget(manager->Platform);
  // A platform with no build target takes the loop path. hasLoop is separate from
  // AdMgr::HasLoopBanner, so cancelling the loop does not re-arm the button.
  if (target && target->bannerButtonOnce) {
    manager->ShowBanner();
  } else if (hasLoop) {
    engine::Log::Info("已经启动Loop Banner了");
  } else {
    manager->LoopBanner();
    hasLoop = true;
  }
}

}  // namespace Vessa::AdFrame
