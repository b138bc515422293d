#include "engine/physics/VehicleReset.h"

#include <algorithm>

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Pose.h"
#include "engine/physics/Route.h"
#include "engine/physics/Vehicle.h"

namespace engine {
namespace {

// How far above and below a road point the road's surface is looked for.
constexpr float kRoadSearch = 5;

}  // namespace

bool VehicleReset::InWorld(Vec3 p) const {
  // Written so that a position that is not a number (a blown-up simulation) is outside.
  return p.x >= worldMin.x && p.x <= worldMax.x && p.y >= worldMin.y && p.y <= worldMax.y && p.z >= worldMin.z &&
         p.z <= worldMax.z;
}

bool VehicleReset::ResetOrientation() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  if (!vehicle) {
    Log::Warning("VehicleReset: no Vehicle on " + object().name());
    return false;
  }
  Pose pose = vehicle->pose();
  if (InWorld(pose.position)) {
    Vec3 at = pose.position;
    auto ground = host().physics.CastRayAtStatic(at + Vec3{0, 1, 0}, at - Vec3{0, groundReach, 0});
    auto road = NearestOnRoute(route, at);
    bool inHole = ground && road && ground->point.y < road->point.y - holeDepth;
    if (ground && !inHole) {
      SetDown(*vehicle, ground->point, Yaw(pose.rotation));
      return true;
    }
  }
  ReturnToRoad(*vehicle);
  return true;
}

void VehicleReset::OnFrame() {
  Vehicle* vehicle = GetComponent<Vehicle>();
  if (!vehicle || !vehicle->inWorld() || InWorld(vehicle->pose().position)) return;
  Log::Warning("VehicleReset: " + object().name() + " left the world; back on the road");
  ReturnToRoad(*vehicle);
}

void VehicleReset::ReturnToRoad(Vehicle& vehicle) {
  Pose pose = vehicle.pose();
  // The nearest point to where it left, seen from inside the world.
  Vec3 from{std::clamp(pose.position.x, worldMin.x, worldMax.x), 0,
            std::clamp(pose.position.z, worldMin.z, worldMax.z)};
  auto road = NearestOnRoute(route, from);
  if (!road) {
    // No road known: upright where it is, which is the best left to do.
    SetDown(vehicle, pose.position - Vec3{0, vehicle.rideHeight(), 0}, Yaw(pose.rotation));
    return;
  }
  Vec3 surface = road->point;
  Vec3 above{0, kRoadSearch, 0};
  if (auto hit = host().physics.CastRayAtStatic(surface + above, surface - above)) surface = hit->point;
  SetDown(vehicle, surface, road->heading);
}

void VehicleReset::SetDown(Vehicle& vehicle, Vec3 ground, float yaw) {
  vehicle.Teleport({ground + Vec3{0, vehicle.rideHeight() + dropHeight, 0}, YawRotation(yaw)});
}

}  // namespace engine
