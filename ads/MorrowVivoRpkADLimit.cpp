/*
 * Only the treasure box reads getGGType here, so 1 refuses it and 2 allows it, whatever the shared
 * rule says.
 */
#include "ads/MorrowVivoRpkADLimit.h"

namespace Vessa::AdFrame {

bool MorrowVivoRpkADLimit::CanShowBanner() { return ReleasedOutsideWorkAndRegion(); }
bool MorrowVivoRpkADLimit::CanShowOtherNative() { return ReleasedOutsideWorkAndRegion(); }
bool MorrowVivoRpkADLimit::CanShowTreasure() {
  return RemoteSwitch::SingleSwitchOn(getGGType, 1, "Vessa_AD_Frame Block +  Treasure ") || Refuse("getGGType");
}

}  // namespace Vessa::AdFrame
