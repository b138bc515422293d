#include "engine/physics/VehicleReset.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Vehicle.h"

namespace engine {

bool VehicleReset::ResetOrientation() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  if (!vehicle) {
    Log::Warning("VehicleReset: no Vehicle on " + object().name());
    return false;
  }
  Pose pose = vehicle->pose();
  pose.rotation = YawRotation(Yaw(pose.rotation));
  pose.position.y += lift;
  vehicle->Teleport(pose);
  return true;
}

}  // namespace engine
