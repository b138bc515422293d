/*
 * Answers all three permissions from the one switch value getGGType, each with its own threshold.
 * The || reaches Refuse only after the switch test has failed and logged the value.
 */
#include "ads/MorrowAdLimit.h"

namespace Vessa::AdFrame {

bool MorrowAdLimit::CanShowBanner() {
  return RemoteSwitch::SingleSwitchOn(getGGType, 1, "Vessa_AD_Frame Block + Banner ") || Refuse("getGGType");
}
bool MorrowAdLimit::CanShowOtherNative() {
  return RemoteSwitch::SingleSwitchOn(getGGType, 1, "Vessa_AD_Frame Block + OtherNative ") || Refuse("getGGType");
}
bool MorrowAdLimit::CanShowTreasure() {
  return RemoteSwitch::SingleSwitchOn(getGGType, 0, "Vessa_AD_Frame Block +  Treasure ") || Refuse("getGGType");
}

}  // namespace Vessa::AdFrame
