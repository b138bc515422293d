#pragma once
// LoopNativeOnEnable: on a screen object; each time it becomes active it starts the native loop unless it runs already,
// so a screen that is shown again restarts a loop cancelled meanwhile. Lives with its object.
#include "engine/Component.h"

namespace Vessa::AdFrame {

class LoopNativeOnEnable : public engine::Component {
 protected:
  void OnActivate() override;
};

}  // namespace Vessa::AdFrame
