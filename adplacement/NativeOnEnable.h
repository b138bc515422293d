#pragma once
// NativeOnEnable: on a screen object; each time it becomes active it asks the ad manager for the
// native ad of its placement (the pause window's Pause native, for one). Lives with its object.
#include "ads/NativeType.h"
#include "engine/Component.h"

namespace Vessa::AdFrame {

class NativeOnEnable : public engine::Component {
 public:
  NativeType nativeType = NativeType::Other;

 protected:
  void OnActivate() override;
};

}  // namespace Vessa::AdFrame
