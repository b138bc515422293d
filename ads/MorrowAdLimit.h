#pragma once
// MorrowAdLimit: the remote-switch policy of AdLimitType Morrow开关屏蔽: one request for the
// whole package and parameter texts; 0 refuses everything, 1 allows the treasure box alone, 2 to 9
// allow all three. Installed by AdMgr on its own object.
// Until the answer arrives every switch-based permission is refused.
#include <string_view>

#include "ads/SingleSwitchAdLimit.h"

namespace Vessa::AdFrame {

class MorrowAdLimit : public SingleSwitchAdLimit<MorrowAdLimit> {
 public:
  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  std::string_view ClassName() const override { return "MorrowAdLimit"; }
};

}  // namespace Vessa::AdFrame
