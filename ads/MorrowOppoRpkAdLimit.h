#pragma once
// MorrowOppoRpkAdLimit: a Morrow-family policy for the OPPO quick app: the Other native follows
// the switch, banners and the treasure box follow the base release, working-time and region rules.
// No AdLimitType selects it; a build installs it itself.
// Until the answer arrives every switch-based permission is refused.
#include <string_view>

#include "ads/SingleSwitchAdLimit.h"

namespace Vessa::AdFrame {

class MorrowOppoRpkAdLimit : public SingleSwitchAdLimit<MorrowOppoRpkAdLimit> {
 public:
  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  std::string_view ClassName() const override { return "MorrowOppoRpkAdLimit"; }
};

}  // namespace Vessa::AdFrame
