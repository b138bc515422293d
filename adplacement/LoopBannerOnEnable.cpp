/*
 * Starts the banner loop at each activation, unless AdMgr::HasLoopBanner says it already runs.
 */
#include "adplacement/LoopBannerOnEnable.h"

#include "ads/AdMgr.h"

namespace Vessa::AdFrame {

void LoopBannerOnEnable::OnActivate() {
  if (!AdMgr::HasLoopBanner) AdMgr::Instance()->LoopBanner();
}

}  // namespace Vessa::AdFrame
