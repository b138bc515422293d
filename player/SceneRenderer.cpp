#include "player/SceneRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Camera.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"
#include "player/UiRenderer.h"

namespace {

using engine::Color;
using engine::Vec3;

struct NamedColor {
  std::string_view word;
  Color color;
};

// The first word found in an object's name decides its box's colour.
constexpr std::array<NamedColor, 12> kNamedColors{{
    {"Road", {0.34f, 0.35f, 0.38f, 1}},
    {"road", {0.34f, 0.35f, 0.38f, 1}},
    {"Ground", {0.36f, 0.58f, 0.28f, 1}},
    {"Grass", {0.36f, 0.62f, 0.28f, 1}},
    {"Wall", {0.86f, 0.84f, 0.8f, 1}},
    {"Rail", {0.9f, 0.3f, 0.25f, 1}},
    {"Barrier", {0.9f, 0.3f, 0.25f, 1}},
    {"Ramp", {0.85f, 0.62f, 0.3f, 1}},
    {"Building", {0.72f, 0.64f, 0.56f, 1}},
    {"Tree", {0.18f, 0.42f, 0.2f, 1}},
    {"Finish", {0.95f, 0.95f, 0.95f, 1}},
    {"Obstacle", {0.95f, 0.6f, 0.1f, 1}},
}};
constexpr Color kFallback{0.78f, 0.72f, 0.6f, 1};
constexpr Color kGround{0.4f, 0.6f, 0.32f, 1};
constexpr Color kGrid{0.36f, 0.55f, 0.29f, 1};
constexpr Color kCarBody{0.86f, 0.16f, 0.12f, 1};
constexpr Color kCarGlass{0.2f, 0.26f, 0.36f, 1};
constexpr Color kWheel{0.08f, 0.08f, 0.09f, 1};
constexpr Color kArch{0.3f, 0.7f, 0.95f, 1};
constexpr Color kArchBanner{1.0f, 0.72f, 0.15f, 1};
constexpr Color kMarking{0.95f, 0.95f, 0.92f, 1};
constexpr Color kFinishDark{0.1f, 0.1f, 0.1f, 1};
constexpr Color kFinishLight{0.97f, 0.97f, 0.97f, 1};
constexpr Color kFinishPost{0.85f, 0.15f, 0.15f, 1};

constexpr float kGroundY = -0.05f;  // just under a road laid on the ground, so they never fight
constexpr float kPlainHalfWidth = 50;  // a ground box this wide is drawn as the endless plane
constexpr float kGroundReach = 1500;
constexpr int kGroundTiles = 40;
constexpr float kBelowHorizon = 0.06f;  // of the window's height: the sky reaches past the far ground
constexpr float kGridStep = 10;
constexpr int kGridLines = 40;

// Road markings, in metres: edge lines a little inside each side and a dashed centre line,
// raised over the road's top so they win the depth test at a distance too.
constexpr float kMarkingLift = 0.03f;
constexpr float kEdgeInset = 0.45f;
constexpr float kEdgeHalfWidth = 0.12f;
constexpr float kDashHalfWidth = 0.1f;
constexpr float kDashHalfLength = 1.25f;
constexpr float kMarkedMinHalfWidth = 2;  // narrower road pieces are paths: left plain

// Gates are drawn larger than their volumes' thin outlines would be, to be seen from afar.
constexpr float kGatePost = 0.5f;       // post thickness
constexpr float kBannerHalfHeight = 0.6f;
constexpr float kFinishPoleRise = 5;    // the finish's poles stand this far over its beam
constexpr float kFlagHalfWidth = 1.2f;
constexpr float kFlagHalfHeight = 0.7f;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(Vec3 v) {
  float l = v.Length();
  return l > 0 ? v * (1 / l) : v;
}
Vec3 Scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

void LoadCamera(const engine::Camera& camera, int width, int height) {
  float widthOverHeight = height > 0 ? static_cast<float>(width) / height : 1;
  float top = SceneRenderer::kNear * std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-top * widthOverHeight, top * widthOverHeight, -top, top, SceneRenderer::kNear, SceneRenderer::kFar);
  // The camera looks along its +Z with +Y up; GL's eye looks along -Z: the view flips Z.
  engine::Pose pose = engine::WorldPose(camera.object());
  Vec3 right = engine::Rotate(pose.rotation, {1, 0, 0});
  Vec3 up = engine::Rotate(pose.rotation, {0, 1, 0});
  Vec3 forward = engine::Rotate(pose.rotation, {0, 0, 1});
  Vec3 c = pose.position;
  const GLfloat view[16] = {right.x, up.x, -forward.x, 0,
                            right.y, up.y, -forward.y, 0,
                            right.z, up.z, -forward.z, 0,
                            -Dot(right, c), -Dot(up, c), Dot(forward, c), 1};
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
}

// An object whose own name, or a parent's, holds the word.
bool NamedUp(const engine::Object& object, std::string_view word) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (o->name().find(word) != std::string::npos) return true;
  return false;
}

// A box that is the level's ground: named so, level and wide.
bool IsPlain(const engine::BoxCollider& box, const engine::Pose& pose) {
  const std::string& name = box.object().name();
  bool named = name.find("Ground") != std::string::npos || name.find("Grass") != std::string::npos;
  return named && box.halfExtents.x >= kPlainHalfWidth && box.halfExtents.z >= kPlainHalfWidth &&
         engine::Rotate(pose.rotation, {0, 1, 0}).y > 0.999f;
}

// The window row (from the bottom) where the horizon lies; the height when the camera looks so
// far down that no sky shows, 0 when it looks so far up that the sky fills the view.
float HorizonHeight(const engine::Camera& camera, int height) {
  engine::Pose pose = engine::WorldPose(camera.object());
  Vec3 forward = engine::Rotate(pose.rotation, {0, 0, 1});
  Vec3 level = Normalized({forward.x, 0, forward.z});
  if (level.Length() == 0) return forward.y > 0 ? 0 : static_cast<float>(height);
  engine::ScreenPoint p = camera.WorldToScreenPoint(pose.position + level * 1e4f);
  if (p.behind) return forward.y > 0 ? 0 : static_cast<float>(height);
  return std::clamp(p.y, 0.0f, static_cast<float>(height));
}

}  // namespace

std::optional<Color> SceneRenderer::ColorFor(std::string_view objectName) {
  for (const NamedColor& named : kNamedColors)
    if (objectName.find(named.word) != std::string_view::npos) return named.color;
  return std::nullopt;
}

Color SceneRenderer::ColorFor(const engine::Object& object) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (auto color = ColorFor(o->name())) return *color;
  return kFallback;
}

bool SceneRenderer::Draw(const engine::World& world, int width, int height) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;

  // The sky only above the horizon (and a little below, where the ground plane ends): filling
  // pixels is what a software renderer spends its time on.
  UiRenderer::Begin(width, height);
  float horizon = HorizonHeight(*camera, height);
  if (horizon < height) {
    float from = std::max(0.0f, horizon - height * kBelowHorizon);
    UiRenderer::FillGradient({0, from, static_cast<float>(width), height - from}, kHorizon, kZenith);
  }

  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces are counter-clockwise seen from outside in world space; the view's flip of Z
  // turns them clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 150);
  glFogf(GL_FOG_END, 900);
  const GLfloat fog[4] = {kHorizon.r, kHorizon.g, kHorizon.b, 1};
  glFogfv(GL_FOG_COLOR, fog);
  LoadCamera(*camera, width, height);

  // Every box in one batch of quads: each glBegin/glEnd is a draw call, and a software
  // renderer pays for each.
  glBegin(GL_QUADS);
  float groundY = kGroundY;
  bool levelGround = false;
  world.VisitActiveComponents([&](engine::Component& c) {
    if (auto* vehicle = dynamic_cast<engine::Vehicle*>(&c)) {
      engine::Pose pose = engine::WorldPose(vehicle->object());
      Vec3 h = vehicle->chassisHalfExtents;
      DrawBox(pose, {0, vehicle->chassisLift, 0}, {}, h, kCarBody);
      DrawBox(pose, {0, vehicle->chassisLift + h.y * 1.6f, -h.z * 0.15f}, {}, {h.x * 0.82f, h.y * 0.6f, h.z * 0.45f}, kCarGlass);
      // Where the vehicle mounts its wheels, a little inside the body's ends so no faces meet.
      float x = h.x - 0.3f * vehicle->wheelWidth, z = h.z - vehicle->wheelRadius * 1.15f;
      float y = vehicle->chassisLift - h.y - 0.05f - vehicle->suspensionRestLength * 0.6f;
      engine::Quat steer = engine::YawRotation(vehicle->steer() * vehicle->steerAngleLimit());
      Vec3 wheel{vehicle->wheelWidth / 2, vehicle->wheelRadius, vehicle->wheelRadius};
      for (float side : {-1.0f, 1.0f}) {
        DrawBox(pose, {side * x, y, z}, steer, wheel, kWheel);
        DrawBox(pose, {side * x, y, -z}, {}, wheel, kWheel);
      }
    } else if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
      engine::Pose pose = engine::WorldPose(box->object());
      if (IsPlain(*box, pose)) {
        // The level's own ground: the endless plane is drawn at its top instead, so those
        // pixels are filled once and the ground reaches the horizon.
        float top = pose.position.y + box->halfExtents.y + kGroundY;
        groundY = levelGround ? std::max(groundY, top) : top;
        levelGround = true;
      } else {
        DrawBox(pose, {}, {}, box->halfExtents, ColorFor(box->object()));
        if (box->halfExtents.x >= kMarkedMinHalfWidth && NamedUp(box->object(), "Road"))
          DrawRoadMarkings(pose, box->halfExtents);
      }
    } else if (auto* trigger = dynamic_cast<engine::TriggerVolume*>(&c)) {
      const std::string& name = trigger->object().name();
      DrawArch(engine::WorldPose(trigger->object()), trigger->halfExtents, name.find("Finish") != std::string::npos);
    }
    return false;
  });
  // Last, so that where boxes (the road) cover it, it fails the depth test.
  DrawGround(camera->position(), groundY);
  glEnd();
  DrawGrid(camera->position(), groundY);

  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  return true;
}

void SceneRenderer::DrawBox(const engine::Pose& pose, Vec3 center, engine::Quat turn, Vec3 half, Color color,
                            bool lit) const {
  // Face normals and their corner signs, counter-clockwise seen from outside.
  static constexpr std::array<std::array<int, 3>, 6> kNormals{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  Vec3 light = Normalized(light_);
  for (const auto& n : kNormals) {
    Vec3 normal{float(n[0]), float(n[1]), float(n[2])};
    Vec3 worldNormal = engine::Rotate(pose.rotation, engine::Rotate(turn, normal));
    float shade = lit ? 0.5f + 0.5f * std::max(0.0f, Dot(worldNormal, light)) : 1.0f;
    glColor3f(color.r * shade, color.g * shade, color.b * shade);
    // Two axes across the face, walked counter-clockwise seen from outside, so that back faces
    // can be culled.
    Vec3 u = n[0] != 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 v = n[2] != 0 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    if (Dot(Cross(u, v), normal) < 0) std::swap(u, v);
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      Vec3 local = normal + u * su[i] + v * sv[i];
      Vec3 p = center + engine::Rotate(turn, Scaled(local, half));
      Vec3 world = pose.position + engine::Rotate(pose.rotation, p);
      glVertex3f(world.x, world.y, world.z);
    }
  }
}

void SceneRenderer::DrawGround(Vec3 camera, float y) const {
  // In tiles: fog is worked out at the corners, and a plane of four far corners would be all fog.
  const float tile = 2 * kGroundReach / kGroundTiles;
  const float left = camera.x - kGroundReach, back = camera.z - kGroundReach;
  glColor3f(kGround.r, kGround.g, kGround.b);
  for (int i = 0; i < kGroundTiles; ++i)
    for (int j = 0; j < kGroundTiles; ++j) {
      float x = left + i * tile, z = back + j * tile;
      glVertex3f(x, y, z);
      glVertex3f(x, y, z + tile);
      glVertex3f(x + tile, y, z + tile);
      glVertex3f(x + tile, y, z);
    }
}

void SceneRenderer::DrawGrid(Vec3 camera, float y) const {
  // A grid that stays put in the world, so moving over the plain shows.
  float x0 = std::floor(camera.x / kGridStep) * kGridStep, z0 = std::floor(camera.z / kGridStep) * kGridStep;
  float reach = kGridStep * kGridLines / 2;
  glColor3f(kGrid.r, kGrid.g, kGrid.b);
  glBegin(GL_LINES);
  for (int i = -kGridLines / 2; i <= kGridLines / 2; ++i) {
    float x = x0 + i * kGridStep, z = z0 + i * kGridStep;
    glVertex3f(x, y + 0.01f, z0 - reach);
    glVertex3f(x, y + 0.01f, z0 + reach);
    glVertex3f(x0 - reach, y + 0.01f, z);
    glVertex3f(x0 + reach, y + 0.01f, z);
  }
  glEnd();
}

void SceneRenderer::DrawTop(const engine::Pose& pose, Vec3 center, float halfX, float halfZ, Color color) const {
  Vec3 normal = engine::Rotate(pose.rotation, {0, 1, 0});
  float shade = 0.5f + 0.5f * std::max(0.0f, Dot(normal, Normalized(light_)));
  glColor3f(color.r * shade, color.g * shade, color.b * shade);
  // Counter-clockwise seen from above, like the boxes' top faces.
  const float sx[4] = {-1, -1, 1, 1}, sz[4] = {-1, 1, 1, -1};
  for (int i = 0; i < 4; ++i) {
    Vec3 world = pose.position + engine::Rotate(pose.rotation, center + Vec3{sx[i] * halfX, 0, sz[i] * halfZ});
    glVertex3f(world.x, world.y, world.z);
  }
}

void SceneRenderer::DrawRoadMarkings(const engine::Pose& pose, Vec3 half) const {
  // A road piece runs along its own Z; neighbouring pieces overlap, and so do their lines. A
  // dash on each piece, half its length at most, so short pieces give a dashed line too.
  float top = half.y + kMarkingLift;
  for (float side : {-1.0f, 1.0f})
    DrawTop(pose, {side * (half.x - kEdgeInset), top, 0}, kEdgeHalfWidth, half.z, kMarking);
  DrawTop(pose, {0, top, 0}, kDashHalfWidth, std::min(kDashHalfLength, half.z / 2), kMarking);
}

void SceneRenderer::DrawArch(const engine::Pose& pose, Vec3 half, bool finish) const {
  float t = std::max(kGatePost, std::clamp(std::min(half.x, half.z) * 0.2f, 0.15f, 0.5f));
  Color post = finish ? kFinishPost : kArch;
  if (!finish) {
    for (float side : {-1.0f, 1.0f})
      DrawBox(pose, {side * (half.x - t / 2), 0, 0}, {}, {t / 2, half.y, t / 2}, post);
    DrawBox(pose, {0, half.y - t / 2, 0}, {}, {half.x, t / 2, t / 2}, kArch);
    // A banner under the beam: a wide bright face the eye finds down the road.
    DrawBox(pose, {0, half.y - t - kBannerHalfHeight, 0}, {}, {half.x - t, kBannerHalfHeight, t / 4}, kArchBanner, false);
    return;
  }
  // The finish: poles that stand high over the road with chequered flags at their tops, and a
  // chequered beam, two rows of squares, at the volume's top.
  float poleHalf = half.y + kFinishPoleRise / 2;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (half.x - t / 2);
    DrawBox(pose, {x, kFinishPoleRise / 2, 0}, {}, {t / 2, poleHalf, t / 2}, post);
    DrawChequer(pose, {x - side * (kFlagHalfWidth + t / 2), half.y + kFinishPoleRise - kFlagHalfHeight, 0},
                kFlagHalfWidth, kFlagHalfHeight, t / 2);
  }
  DrawChequer(pose, {0, half.y - t, 0}, half.x, t, t / 2);
}

void SceneRenderer::DrawChequer(const engine::Pose& pose, Vec3 center, float halfWidth, float halfHeight,
                                float halfDepth) const {
  // Two rows of squares as tall as half the panel.
  float size = halfHeight;
  int squares = std::max(2, static_cast<int>(halfWidth * 2 / size));
  float width = halfWidth * 2 / squares;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < squares; ++i) {
      Vec3 at = center + Vec3{-halfWidth + width * (i + 0.5f), halfHeight - size * (row + 0.5f), 0};
      DrawBox(pose, at, {}, {width / 2, size / 2, halfDepth}, (i + row) % 2 ? kFinishDark : kFinishLight, false);
    }
}
