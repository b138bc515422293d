/*
 * Starts the banner loop once, on the first frame; a loop already running is only logged.
 */
#include "adplacement/LoopBannerStarter.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"

namespace Vessa::AdFrame {

void LoopBannerStarter::OnFirstFrame() {
  if (AdMgr::HasLoopBanner)
    engine::Log::Info("已经启动Loop Banner了");
  else
    AdMgr::Instance()->LoopBanner();
}

}  // namespace Vessa::AdFrame
