#pragma once
// LoopNativeStarter: on a screen object; on its first frame it starts the native loop unless it runs already (the ad
// manager's process-wide loop flag, read without creating the manager). Lives with its object.
#include "engine/Component.h"

namespace Vessa::AdFrame {

class LoopNativeStarter : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
