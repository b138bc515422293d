#pragma once
// TarskAdLimit: the remote-switch policy of AdLimitType Tarsk开关屏蔽: one request per
// package/parameter pair, and each permission follows the switch of the first pair.
// Until an answer arrives every permission is refused. Installed by AdMgr on its own object.
#include <string_view>

#include "ads/PairSwitchAdLimit.h"

namespace Vessa::AdFrame {

class TarskAdLimit : public PairSwitchAdLimit<TarskAdLimit> {
 public:
  static constexpr std::string_view kBodySeparator = " ==== ";

  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  std::string_view ClassName() const override { return "TarskAdLimit"; }
};

}  // namespace Vessa::AdFrame
