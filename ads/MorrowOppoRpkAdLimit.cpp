/*
 * Draws on two sources: getGGType above 1 opens the Other native, while the treasure box needs
 * HasTreasure before it asks the rule that banners use.
 */
#include "ads/MorrowOppoRpkAdLimit.h"

namespace Vessa::AdFrame {

bool MorrowOppoRpkAdLimit::CanShowBanner() { return ReleasedOutsideWorkAndRegion(); }
bool MorrowOppoRpkAdLimit::CanShowOtherNative() {
  return RemoteSwitch::SingleSwitchOn(getGGType, 1, "Vessa_AD_Frame Block + OtherNative ") || Refuse("getGGType");
}
bool MorrowOppoRpkAdLimit::CanShowTreasure() {
  if (!HasTreasure) return Refuse("HasTreasure");
  return ReleasedOutsideWorkAndRegion();
}

}  // namespace Vessa::AdFrame
