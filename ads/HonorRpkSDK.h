#pragma once
// HonorRpkSDK: the ad adapter of HonorRpk; like the other quick-app adapters it only records and
// logs, and it has no interstitial at all. Installed by AdMgr on its own object.
#include "ads/AdSdk.h"

namespace Vessa::AdFrame {

class HonorRpkSDK : public AdSdk {
 public:
  void ShowInsertAD() override {}  // not even the base's log line
};

}  // namespace Vessa::AdFrame
