#include "adplacement/LimitObject.h"

#include "ads/AdLimit.h"
#include "ads/AdMgr.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

void LimitObject::OnFirstFrame() {
  // The release rules belong to the installed policy; without one they withhold nothing.
  AdLimit* policy = AdMgr::CurLimit();
  const bool withheld[] = {
      useLocationLimit && AdLimit::IsLimitLocation(),
      useWorkingTimeLimit && AdLimit::IsWorkingTime(),
      useTimeLimit && policy && policy->IsLimitTime(),
      // The box switched off in the configuration withholds it as its release moment does: a
      // chest that opens nothing (or an empty box) is not shown.
      useTreasureLimit && policy && (!AdLimit::HasTreasure || policy->IsLimitOver_treasure()),
  };
  for (bool hide : withheld)
    if (hide) object().SetActive(false);
}

}  // namespace Vessa::AdFrame
