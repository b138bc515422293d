#pragma once
// SceneRenderer: draws the 3D world as the scene's main camera (engine::Camera::Main) sees it,
// with the camera's own projection, so that UI placed through Camera::WorldToScreenPoint lines
// up with what is drawn: a sky, a ground plane with a grid (at the top of the level's own wide
// "Ground" box, which it stands in for), every other active box collider as a lit box coloured
// by its object's name (road, wall, ...), with edge lines and a dashed centre line on road
// pieces, the vehicle's body and wheels, and trigger volumes as gates seen from afar: arches
// with a bright banner, the finish with tall poles, chequered flags and a chequered beam. Holds nothing between frames; used by
// the window inside its GL context.
#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/physics/Pose.h"
#include "engine/ui/Color.h"

namespace engine {
class Object;
class World;
}

class SceneRenderer {
 public:
  static constexpr float kNear = 0.3f;
  static constexpr float kFar = 2000;
  static constexpr engine::Color kHorizon{0.78f, 0.87f, 0.96f, 1};
  static constexpr engine::Color kZenith{0.33f, 0.56f, 0.86f, 1};

  // Draws the scene and returns true; false (nothing drawn) when the scene has no camera.
  bool Draw(const engine::World& world, int width, int height);

  // The colour of a box by the first name, from its object up, that holds a known word (the
  // pieces of a "Road" are road); a fallback colour when none does.
  static engine::Color ColorFor(const engine::Object& object);
  static std::optional<engine::Color> ColorFor(std::string_view objectName);

 private:
  // The boxes emit quads into the batch the caller has begun. Unlit boxes (banners, flags) show
  // their colour on every face, bright whichever way they face the light.
  void DrawBox(const engine::Pose& pose, engine::Vec3 center, engine::Quat turn, engine::Vec3 half, engine::Color color,
               bool lit = true) const;
  void DrawGround(engine::Vec3 camera, float y) const;  // quads, inside the caller's batch
  void DrawGrid(engine::Vec3 camera, float y) const;
  void DrawArch(const engine::Pose& pose, engine::Vec3 half, bool finish) const;
  // A flat quad facing up at the local centre; quads, inside the caller's batch.
  void DrawTop(const engine::Pose& pose, engine::Vec3 center, float halfX, float halfZ, engine::Color color) const;
  void DrawRoadMarkings(const engine::Pose& pose, engine::Vec3 half) const;
  void DrawChequer(const engine::Pose& pose, engine::Vec3 center, float halfWidth, float halfHeight, float halfDepth) const;

  engine::Vec3 light_{0.35f, 0.85f, -0.4f};
};
