/*
 * Cancels a running native loop once, on the first frame; with no loop running it only logs.
 */
#include "adplacement/LoopNativeCancel.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"

namespace Vessa::AdFrame {

void LoopNativeCancel::OnFirstFrame() {
  if (AdMgr::HasLoopNative)
    AdMgr::Instance()->CancelLoopNative();
  else
    engine::Log::Info("已经停止了Loop Native");
}

}  // namespace Vessa::AdFrame
