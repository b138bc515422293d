#pragma once
// MorrowVivoRpkADLimit: a Morrow-family policy for the VIVO quick app: banners and Other
// natives follow the base release, working-time and region rules, the treasure box needs a switch
// of 2 or more. No AdLimitType selects it; a build installs it itself.
// Until the answer arrives every switch-based permission is refused.
#include <string_view>

#include "ads/SingleSwitchAdLimit.h"

namespace Vessa::AdFrame {

class MorrowVivoRpkADLimit : public SingleSwitchAdLimit<MorrowVivoRpkADLimit> {
 public:
  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  std::string_view ClassName() const override { return "MorrowVivoRpkADLimit"; }
};

}  // namespace Vessa::AdFrame
