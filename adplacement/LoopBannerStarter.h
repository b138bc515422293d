#pragma once
// LoopBannerStarter: on a screen object; on its first frame it starts the banner loop unless it runs already (the ad
// manager's process-wide loop flag, read without creating the manager). Lives with its object.
#include "engine/Component.h"

namespace Vessa::AdFrame {

class LoopBannerStarter : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
