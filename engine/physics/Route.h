#pragma once
// Route: questions about a road's centre line, a polyline of points in driving order: where on
// it a position is nearest (on the ground plane, since the road is flat enough) and the heading
// of the road there. Plain functions over the caller's points; the autopilot steers along the
// line and the vehicle's reset puts the car back on it.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct RoutePoint {
  size_t segment = 0;  // from route[segment] to route[segment + 1]
  float along = 0;     // 0 at the segment's start, 1 at its end
  Vec3 point;          // on the line, at the line's own height there
  float heading = 0;   // yaw of the segment (see YawRotation)
  float offset = 0;    // ground-plane distance from the position asked about
};

// The point of the line nearest to p; empty when the line has fewer than two points.
std::optional<RoutePoint> NearestOnRoute(const std::vector<Vec3>& route, Vec3 p);

}  // namespace engine
