#pragma once
// BannerAdBtn: on a screen's button; from its first frame a click asks the ad manager for a
// banner (subject to the ad-limit policy). Lives with its object.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

class BannerAdBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> currentBtn;

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
