#pragma once
// LoopBannerBtn: on a screen's button; a click starts the banner loop once per process (the
// process-wide hasLoop, never cleared), or asks for one banner per click on HuaweiRpkTest builds,
// which never loop. Lives with its object; hasLoop lives for the process.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ProcessState.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

class LoopBannerBtn : public engine::Component {
 public:
  static inline bool hasLoop = false;
  engine::Ref<engine::Button> currentBtn;

  static void OnClick();
  static void ResetForTests() { hasLoop = false; }
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
