#pragma once
// AdLimitPara: the parameters of the ad-limit policy (release moments, master switches, region and
// working-time rules), plain data inside the configuration record; copied by AdLimit at start-up.
#include "ads/AdConfigEnums.h"
#include "ads/LimitStrategy.h"
#include "ads/SerializableDateTime.h"

namespace Vessa::AdFrame {

struct AdLimitPara {
  bool BlackWhiteOpen = true;
  SerializableDateTime limitTime{2024, 1, 1, 19, 0, 0};
  bool HasTreasure = true;
  SerializableDateTime limitTime_treasure{2024, 1, 1, 19, 0, 0};
  bool LimitLocationOpen = false;
  AdLocal LimitLocationType = AdLocal::少量地区屏蔽加部分屏蔽;
  bool LimitWorkingTimeOpen = false;
  LimitStrategy limitStrategy;
  friend bool operator==(const AdLimitPara&, const AdLimitPara&) = default;
};

}  // namespace Vessa::AdFrame
