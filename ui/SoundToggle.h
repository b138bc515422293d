#pragma once
// SoundToggle: the sound on/off switch of the pause window, on the toggle's own object. Each time it
// is shown it takes the stored choice (SoundSetting); flipping it stores the new one. A scene
// component of the driving scene.
#include "engine/Component.h"

class SoundToggle : public engine::Component {
 protected:
  void OnCreate() override;
  void OnActivate() override;
};
