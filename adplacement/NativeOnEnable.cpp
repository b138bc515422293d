/*
 * Sends one native request per activation, with the nativeType set at that moment.
 */
#include "adplacement/NativeOnEnable.h"

#include "ads/AdMgr.h"

namespace Vessa::AdFrame {

void NativeOnEnable::OnActivate() { AdMgr::Instance()->ShowNative(nativeType, false); }

}  // namespace Vessa::AdFrame
