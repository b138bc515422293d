#pragma once
// QuenbyAdLimit: the remote-switch policy of AdLimitType Quenby开关屏蔽: as TarskAdLimit, but the
// treasure box follows the switch of the second pair.
// Until an answer arrives every permission is refused. Installed by AdMgr on its own object.
#include <string_view>

#include "ads/PairSwitchAdLimit.h"

namespace Vessa::AdFrame {

class QuenbyAdLimit : public PairSwitchAdLimit<QuenbyAdLimit> {
 public:
  static constexpr std::string_view kBodySeparator = " ====";

  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  std::string_view ClassName() const override { return "QuenbyAdLimit"; }
};

}  // namespace Vessa::AdFrame
