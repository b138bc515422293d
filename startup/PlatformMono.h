#pragma once
// PlatformMono: picks the Android variant of a screen's objects over the web one and sets the
// two variants' canvas scalers to the screen's orientation, once, when it is created. A scene
// component; what it switches is set in the scene.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"

class PlatformMono : public engine::Component {
 public:
  engine::Ref<engine::Object> WebGLGO;    // always hidden
  engine::Ref<engine::Object> AndroidGO;  // always shown
  engine::Ref<engine::CanvasScaler> AndroidCanvasScaler;
  engine::Ref<engine::CanvasScaler> WebCanvasScaler;
  // Kept with the scene; this component does not apply them.
  engine::Vec2 portraitSize{800, 600};
  engine::Vec2 landscapeSize{1000, 500};

  void PlatformSet();
  // Reference resolution 720 x 1280 in portrait, 1280 x 720 otherwise (a square is landscape).
  void AdjustPanelSize();

 protected:
  void OnCreate() override {
    PlatformSet();
    AdjustPanelSize();
  }
};
