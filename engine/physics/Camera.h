#pragma once
// Camera: a pinhole view from its object's pose, looking along the object's +Z with +Y up
// and +X to the right. The scene's main camera is the active one tagged "MainCamera" (or the
// first active camera when none is tagged). Projects world points to screen pixels for the UI
// that follows things in the 3D world. Lives on its object; read by the level's labels.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A projected point: x, y in screen pixels from the bottom-left corner (y up, like the UI's
// rectangles), z the depth along the view in world units. A point behind the camera has a
// negative depth and its x, y mirrored through the centre, as the plain projection divide gives.
struct ScreenPoint {
  float x = 0, y = 0, z = 0;
  bool behind = false;
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees

  static Camera* Main();

  ScreenPoint WorldToScreenPoint(Vec3 world) const;
  Vec3 position() const;
  void LookAt(Vec3 target);  // turns its object toward the target, keeping +Y up
};

}  // namespace engine
