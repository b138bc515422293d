#pragma once
// HuaweiRpkSDK: the ad adapter of HuaweiRpk and HuaweiRpkTest; it adds nothing to the AdSdk base, so every request is
// only recorded and logged. Installed by AdMgr on its own object.
#include "ads/AdSdk.h"

namespace Vessa::AdFrame {

class HuaweiRpkSDK : public AdSdk {};

}  // namespace Vessa::AdFrame
