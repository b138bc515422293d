#pragma once
// RewardAdBtn: on a screen's button; if the treasure box is allowed on its first frame, a click
// plays a rewarded video without callback; otherwise the button stays without effect for its
// whole life. Lives with its object.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

class RewardAdBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
