/*
 * Picks vehicles out by their dynamic type, so other colliders are ignored.
 */
#include "engine/physics/BrakeZone.h"

#include "engine/physics/Vehicle.h"

namespace engine {

void BrakeZone::OnTriggerEnter(Collider& other) {
  if (auto* vehicle = dynamic_cast<Vehicle*>(&other)) vehicle->BrakeToRest();
}

}  // namespace engine
