#pragma once
// KwaiSDK: the ad adapter of Kuaishou; it adds nothing to the AdSdk base, so every request is
// only recorded and logged. Installed by AdMgr on its own object.
#include "ads/AdSdk.h"

namespace Vessa::AdFrame {

class KwaiSDK : public AdSdk {};

}  // namespace Vessa::AdFrame
