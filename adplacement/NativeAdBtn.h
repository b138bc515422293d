#pragma once
// NativeAdBtn: on a screen's button; from its first frame a click asks the ad manager for the
// native ad of its placement. Lives with its object.
#include "ads/NativeType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

class NativeAdBtn : public engine::Component {
 public:
  NativeType nativeType = NativeType::Other;
  engine::Ref<engine::Button> currentBtn;

  void OnClick();

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
