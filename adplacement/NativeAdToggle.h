#pragma once
// NativeAdToggle: on a screen's toggle; from its first frame, switching the toggle on asks the ad
// manager for the native ad of its placement (switching it off asks nothing). Lives with its object.
#include "ads/NativeType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

class NativeAdToggle : public engine::Component {
 public:
  NativeType nativeType = NativeType::Other;
  engine::Ref<engine::Toggle> btn;

  void OnValueChange(bool _changeValue);

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
