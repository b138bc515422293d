/*
 * Banners and Other natives share slot 0 and the treasure box reads slot 1, so with a single pair
 * configured the treasure box switch never passes.
 */
#include "ads/QuenbyAdLimit.h"

namespace Vessa::AdFrame {

bool QuenbyAdLimit::CanShowBanner() { return RemoteSwitch::SwitchOn(getGGTypes, 0, "Banner") || Refuse("getGGTypes"); }
bool QuenbyAdLimit::CanShowOtherNative() {
  return RemoteSwitch::SwitchOn(getGGTypes, 0, "OtherNative") || Refuse("getGGTypes");
}
bool QuenbyAdLimit::CanShowTreasure() {
  return RemoteSwitch::SwitchOn(getGGTypes, 1, "Treasure") || Refuse("getGGTypes");
}

}  // namespace Vessa::AdFrame
