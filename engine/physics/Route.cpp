/*
 * Projects the position onto each segment in the ground plane and keeps the closest result, its
 * height interpolated along the segment.
 */
#include "engine/physics/Route.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<RoutePoint> NearestOnRoute(const std::vector<Vec3>& route, Vec3 p) {
  std::optional<RoutePoint> best;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec3 a = route[i], b = route[i + 1];
    float dx = b.x - a.x, dz = b.z - a.z;
    float length2 = dx * dx + dz * dz;
    float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0f, 1.0f) : 0.0f;
    Vec3 on = a + (b - a) * t;
    float offset = std::hypot(on.x - p.x, on.z - p.z);
    // At equal distance the earlier segment wins, so its heading is the one returned.
    if (!best || offset < best->offset) best = RoutePoint{i, t, on, std::atan2(dx, dz), offset};
  }
  return best;
}

}  // namespace engine
