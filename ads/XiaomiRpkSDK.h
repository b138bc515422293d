#pragma once
// XiaomiRpkSDK: the ad adapter of XiaomiRpk; it adds nothing to the AdSdk base, so every request is
// only recorded and logged. Installed by AdMgr on its own object.
#include "ads/AdSdk.h"

namespace Vessa::AdFrame {

class XiaomiRpkSDK : public AdSdk {};

}  // namespace Vessa::AdFrame
