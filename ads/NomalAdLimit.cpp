/*
 * Decides each permission by a chain of checks in which the first failing one is named to Refuse,
 * so when several rules fail only the earliest is reported.
 */
#include "ads/NomalAdLimit.h"

namespace Vessa::AdFrame {

void NomalAdLimit::OnInit(std::shared_ptr<const AdParamScriptObject> param,
                          std::shared_ptr<const SelectedDatesScriptObject> selectedParam) {
  // Both pointers are moved into the base call and are empty afterwards, so nothing below may use
  // them.
  AdLimit::OnInit(std::move(param), std::move(selectedParam));
  CheckLimitLocalition();
}

bool NomalAdLimit::CanShowBanner() {
  if (!BlackWhiteOpen) return Refuse("BlackWhiteOpen");
  return ReleasedOutsideWorkAndRegion();
}

bool NomalAdLimit::CanShowOtherNative() {
  if (!BlackWhiteOpen) return Refuse("BlackWhiteOpen");
  return ReleasedOutsideWorkAndRegion();
}

// Does not consult BlackWhiteOpen; it has its own flag and its own limit check ahead of the
// working-time and location rules.
bool NomalAdLimit::CanShowTreasure() {
  if (!HasTreasure) return Refuse("HasTreasure");
  if (IsLimitOver_treasure()) return Refuse("IsLimitOver_treasure");
  if (IsWorkingTime()) return Refuse("IsWorkingTime");
  if (IsLimitLocation()) return Refuse("IsLimitLocation");
  return true;
}

}  // namespace Vessa::AdFrame
