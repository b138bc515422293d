/*
 * Starts the native loop once, on the first frame; a loop already running is only logged.
 */
#include "adplacement/LoopNativeStarter.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"

namespace Vessa::AdFrame {

void LoopNativeStarter::OnFirstFrame() {
  if (AdMgr::HasLoopNative)
    engine::Log::Info("已经启动LoopNative了");
  else
    AdMgr::Instance()->LoopNative();
}

}  // namespace Vessa::AdFrame
