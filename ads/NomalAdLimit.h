#pragma once
// NomalAdLimit: the default ad-limit policy (AdLimitType 正常屏蔽): the master switch, the release
// moment, the working-time window and the region rule, asked in that order with early stop. Its
// OnInit starts the IP-location lookup. Installed by AdMgr on its own object.
#include "ads/AdLimit.h"

namespace Vessa::AdFrame {

class NomalAdLimit : public AdLimit {
 public:
  bool CanShowBanner() override;
  bool CanShowOtherNative() override;
  bool CanShowTreasure() override;
  void OnInit(std::shared_ptr<const AdParamScriptObject> param,
              std::shared_ptr<const SelectedDatesScriptObject> selectedParam) override;
  std::string_view ClassName() const override { return "NomalAdLimit"; }
};

}  // namespace Vessa::AdFrame
