/*
 * Cancels a running banner loop once, on the first frame; with no loop running it only logs.
 */
#include "adplacement/LoopBannerCancel.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"

namespace Vessa::AdFrame {

void LoopBannerCancel::OnFirstFrame() {
  if (AdMgr::HasLoopBanner)
    AdMgr::Instance()->CancelLoopBanner();
  else
    engine::Log::Info("已经停止了Loop Banner");
}

}  // namespace Vessa::AdFrame
