#pragma once
// SceneRenderer: draws the 3D world with OpenGL ES 3.0 as the scene's main camera
// (engine::Camera::Main) sees it, with the camera's own projection, so that UI placed through
// Camera::WorldToScreenPoint lines up with what is drawn. One directional light (the sun), a
// sky-and-ground ambient and distance fog are worked out in the shaders, by the vertex wherever
// that is exact enough (what a software renderer spends on is the work per pixel).
// - The world that stands still (every active static box collider, coloured by its object's name:
//   road, wall, ...; edge lines and a dashed centre line on road pieces; trigger volumes as gates
//   seen from afar: arches with a bright banner, the finish with tall poles, chequered flags and
//   a chequered beam) is built into one vertex buffer when it changes (a level loads), and drawn
//   in one call.
// - The ground: an endless plane at the top of the level's own wide "Ground" box, which it stands
//   in for, with a grid drawn by its shader that stays put in the world.
// - What moves, each by a transform of a mesh built once: the vehicle's body, its wheels (they
//   steer and roll) and a soft shadow under it; dynamic boxes.
// - The sky: a gradient from the horizon to the zenith, filling only what nothing else covers.
// The 3D pass may draw at a share of the window's pixels (the render scale) and be stretched
// over the window; the UI is drawn after it at full resolution. Owned by the window; used inside
// its GL context every frame; its GL objects go with it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Pose.h"
#include "engine/ui/Color.h"
#include "player/GlProgram.h"

namespace engine {
class BoxCollider;
class Object;
class Vehicle;
class World;
}  // namespace engine

class SceneRenderer {
 public:
  static constexpr float kNear = 0.3f;
  static constexpr float kFar = 2000;
  static constexpr engine::Color kHorizon{0.78f, 0.87f, 0.96f, 1};
  static constexpr engine::Color kZenith{0.33f, 0.56f, 0.86f, 1};
  static constexpr float kMinRenderScale = 0.25f;

  // What the last Draw did.
  struct Stats {
    int draws = 0;
    int staticVertices = 0;
    uint64_t staticBuilds = 0;  // how often the still world was built, since the renderer was made
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Frees its GL objects (before the context goes); a later Draw makes them again.
  void Release();

  // The share of the window's width and height the 3D pass draws at, from kMinRenderScale to 1.
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }

  // Draws the scene into the window's framebuffer and returns true; false (nothing drawn) when
  // the scene has no camera. `seconds` is the game time since the last frame (the wheels roll by
  // it).
  bool Draw(const engine::World& world, int width, int height, float seconds);
  const Stats& stats() const { return stats_; }

  // The colour of a box by the first name, from its object up, that holds a known word (the
  // pieces of a "Road" are road); a fallback colour when none does.
  static engine::Color ColorFor(const engine::Object& object);
  static std::optional<engine::Color> ColorFor(std::string_view objectName);

  // One corner of a triangle: position, normal (its w: 1 lit by the sun, 0 bright as its colour)
  // and colour.
  struct Vertex {
    float x, y, z;
    int8_t nx, ny, nz, lit;
    uint8_t r, g, b, a;
  };

 private:
  struct Mesh {
    unsigned array = 0, buffer = 0;
    int count = 0;
  };
  struct Moving {
    const engine::BoxCollider* box;
    engine::Pose pose;
  };

  bool Prepare();
  void Gather(const engine::World& world);  // fills the frame's lists and the still world's signature
  void BuildStill(const engine::World& world);
  void BuildCar(const engine::Vehicle& vehicle);
  void Upload(Mesh& mesh, const std::vector<Vertex>& vertices, bool stream = false);
  void PrepareTarget(int width, int height);
  void DrawCar(const engine::Vehicle& vehicle, const float* viewProjection);

  float renderScale_ = 1;
  GlProgram lit_, ground_, shadow_, sky_;
  struct {
    int viewProjection, model, tint, light, sun, skyAmbient, groundAmbient, eye, fogColor, fog;
  } litAt_{};
  struct {
    int viewProjection, model, fogColor, fog, color, lineColor;
  } groundAt_{};
  struct {
    int viewProjection, model, strength;
  } shadowAt_{};
  struct {
    int forward, right, up, horizon, zenith;
  } skyAt_{};
  bool failed_ = false;

  Mesh still_, body_, wheel_, cube_, plane_, blob_;
  std::vector<Vertex> scratch_;
  uint64_t stillSignature_ = 0;
  uint64_t frameSignature_ = 0;
  bool stillBuilt_ = false;
  engine::Vec3 carBuiltFor_{};  // the chassis half extents the car's meshes were built for
  float wheelBuiltFor_ = 0;

  // The frame's walk of the world.
  std::vector<const engine::Vehicle*> vehicles_;
  std::vector<Moving> moving_;
  float groundY_ = 0;
  bool levelGround_ = false;
  float wheelRoll_ = 0;  // radians the car's wheels have turned

  // The smaller target of a render scale below 1.
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  Stats stats_;
};
