/*
 * Answers three ad permissions from entry 0 of getGGTypes, the first pair's switch; Refuse runs
 * only when SwitchOn returns false.
 */
#include "ads/TarskAdLimit.h"

namespace Vessa::AdFrame {

bool TarskAdLimit::CanShowBanner() { return RemoteSwitch::SwitchOn(getGGTypes, 0, "Banner") || Refuse("getGGTypes"); }
bool TarskAdLimit::CanShowOtherNative() {
  return RemoteSwitch::SwitchOn(getGGTypes, 0, "OtherNative") || Refuse("getGGTypes");
}
bool TarskAdLimit::CanShowTreasure() {
  return RemoteSwitch::SwitchOn(getGGTypes, 0, "Treasure") || Refuse("getGGTypes");
}

}  // namespace Vessa::AdFrame
