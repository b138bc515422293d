#pragma once
// LoopBannerCancel: on a screen object; on its first frame it stops the banner loop if it runs (the ad manager's
// process-wide loop flag, read without creating the manager). Lives with its object.
#include "engine/Component.h"

namespace Vessa::AdFrame {

class LoopBannerCancel : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
