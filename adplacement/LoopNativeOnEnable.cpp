/*
 * Checks AdMgr::HasLoopNative at each activation and starts the native loop only when it is false.
 */
#include "adplacement/LoopNativeOnEnable.h"

#include "ads/AdMgr.h"

namespace Vessa::AdFrame {

void LoopNativeOnEnable::OnActivate() {
  if (!AdMgr::HasLoopNative) AdMgr::Instance()->LoopNative();
}

}  // namespace Vessa::AdFrame
