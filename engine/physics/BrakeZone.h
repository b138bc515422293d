#pragma once
// BrakeZone: on an object with a TriggerVolume (a finish line), brakes every Vehicle that enters
// the volume to rest and holds it there until its driver lets go of the throttle. Other bodies
// pass unchanged. Lives with its object; the physics world calls it.
#include "engine/Component.h"

namespace engine {

class BrakeZone : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace engine
