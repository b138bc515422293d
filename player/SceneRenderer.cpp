#include "player/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Camera.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"

namespace {

using engine::Color;
using engine::Vec3;
using Vertex = SceneRenderer::Vertex;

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
constexpr Color kGrid{0.33f, 0.52f, 0.27f, 1};
constexpr Color kCarBody{0.86f, 0.16f, 0.12f, 1};
constexpr Color kCarGlass{0.2f, 0.26f, 0.36f, 1};
constexpr Color kHeadlight{1.0f, 0.96f, 0.8f, 1};
constexpr Color kTaillight{0.75f, 0.05f, 0.05f, 1};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1};
constexpr Color kTread{0.16f, 0.16f, 0.17f, 1};
constexpr Color kHub{0.7f, 0.72f, 0.75f, 1};
constexpr Color kSpoke{0.3f, 0.31f, 0.33f, 1};
constexpr Color kArch{0.3f, 0.7f, 0.95f, 1};
constexpr Color kArchBanner{1.0f, 0.72f, 0.15f, 1};
constexpr Color kMarking{0.95f, 0.95f, 0.92f, 1};
constexpr Color kFinishDark{0.1f, 0.1f, 0.1f, 1};
constexpr Color kFinishLight{0.97f, 0.97f, 0.97f, 1};
constexpr Color kFinishPost{0.85f, 0.15f, 0.15f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The light: where the sun is (a direction toward it), its colour, and the ambient from the sky
// above and the ground below; fog from kFogStart to kFogEnd metres, into the horizon's colour.
constexpr Vec3 kToSun{0.55f, 0.78f, -0.3f};
constexpr Vec3 kSun{0.62f, 0.6f, 0.55f};
constexpr Vec3 kSkyAmbient{0.5f, 0.53f, 0.6f};
constexpr Vec3 kGroundAmbient{0.36f, 0.34f, 0.3f};
constexpr float kFogStart = 120;
constexpr float kFogEnd = 900;

constexpr float kGroundY = -0.05f;     // just under a road laid on the ground, so they never fight
constexpr float kPlainHalfWidth = 50;  // a ground box this wide is drawn as the endless plane
constexpr float kGroundReach = 1500;
constexpr float kGridStep = 10;

// Road markings, in metres: edge lines a little inside each side and a dashed centre line,
// raised over the road's top so they win the depth test at a distance too.
constexpr float kMarkingLift = 0.03f;
constexpr float kEdgeInset = 0.45f;
constexpr float kEdgeHalfWidth = 0.14f;
constexpr float kDashHalfWidth = 0.11f;
constexpr float kDashHalfLength = 1.25f;
constexpr float kMarkedMinHalfWidth = 2;  // narrower road pieces are paths: left plain

// Gates are drawn larger than their volumes' thin outlines would be, to be seen from afar.
constexpr float kGatePost = 0.5f;  // post thickness
constexpr float kBannerHalfHeight = 0.6f;
constexpr float kFinishPoleRise = 5;  // the finish's poles stand this far over its beam
constexpr float kFlagHalfWidth = 1.2f;
constexpr float kFlagHalfHeight = 0.7f;

constexpr int kWheelSegments = 14;
constexpr float kLongestEdge = 24;  // metres: the fog worked out at the corners stays near enough right
// Over where the wheels would rest at their springs' length: the springs give under the car.
constexpr float kShadowLift = 0.12f;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(Vec3 v) {
  float l = v.Length();
  return l > 0 ? v * (1 / l) : v;
}
Vec3 Scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Column-major 4x4 matrices, as GL takes them.
struct Mat4 {
  std::array<float, 16> m{};
  static Mat4 Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  // Rotation, then translation: the pose as a transform from local to world.
  static Mat4 FromPose(const engine::Pose& pose, Vec3 scale = {1, 1, 1}) {
    Mat4 r;
    Vec3 x = engine::Rotate(pose.rotation, {scale.x, 0, 0});
    Vec3 y = engine::Rotate(pose.rotation, {0, scale.y, 0});
    Vec3 z = engine::Rotate(pose.rotation, {0, 0, scale.z});
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, pose.position.x, pose.position.y, pose.position.z, 1};
    return r;
  }
  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
};

int8_t Snorm(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127)); }
uint8_t Unorm(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// How many pieces an edge of that length is cut into, none longer than kLongestEdge.
int Pieces(float length) { return std::clamp(static_cast<int>(std::ceil(length / kLongestEdge)), 1, 256); }

// Emits triangles into a vertex list, each corner through a pose (world or a mesh's own space).
class Emitter {
 public:
  explicit Emitter(std::vector<Vertex>& out) : out_(out) {}

  void Corner(Vec3 p, Vec3 n, Color c, bool lit) {
    out_.push_back({p.x, p.y, p.z, Snorm(n.x), Snorm(n.y), Snorm(n.z), static_cast<int8_t>(lit ? 127 : 0), Unorm(c.r),
                    Unorm(c.g), Unorm(c.b), 255});
  }
  // A quad of four corners, counter-clockwise seen from the side the normal points to.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color color, bool lit = true) {
    for (Vec3 p : {a, b, c, a, c, d}) Corner(p, n, color, lit);
  }

  // A box about its centre in the pose's space, turned by `turn` first. Unlit boxes (banners,
  // flags) show their colour on every face, bright whichever way they face the light.
  void Box(const engine::Pose& pose, Vec3 center, engine::Quat turn, Vec3 half, Color color, bool lit = true) {
    static constexpr std::array<std::array<int, 3>, 6> kNormals{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (const auto& n : kNormals) {
      Vec3 normal{float(n[0]), float(n[1]), float(n[2])};
      // Two axes across the face, walked counter-clockwise seen from outside, so that back
      // faces can be culled.
      Vec3 u = n[0] != 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
      Vec3 v = n[2] != 0 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
      if (Dot(Cross(u, v), normal) < 0) std::swap(u, v);
      // A long face (a wall along the level) in pieces, so that its fog, worked out at the
      // corners, stays right near the eye.
      const int nu = Pieces(Scaled(u, half).Length() * 2), nv = Pieces(Scaled(v, half).Length() * 2);
      const Vec3 worldNormal = engine::Rotate(pose.rotation, engine::Rotate(turn, normal));
      auto at = [&](float a, float b) {
        Vec3 local = normal + u * a + v * b;
        return pose.position + engine::Rotate(pose.rotation, center + engine::Rotate(turn, Scaled(local, half)));
      };
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
          const float a0 = -1 + 2.0f * i / nu, a1 = -1 + 2.0f * (i + 1) / nu;
          const float b0 = -1 + 2.0f * j / nv, b1 = -1 + 2.0f * (j + 1) / nv;
          Quad(at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1), worldNormal, color, lit);
        }
    }
  }

  // A flat quad facing up at the local centre.
  void Top(const engine::Pose& pose, Vec3 center, float halfX, float halfZ, Color color) {
    const int nz = Pieces(halfZ * 2);
    auto at = [&](float x, float z) { return pose.position + engine::Rotate(pose.rotation, center + Vec3{x, 0, z}); };
    for (int j = 0; j < nz; ++j) {
      const float z0 = -halfZ + 2 * halfZ * j / nz, z1 = -halfZ + 2 * halfZ * (j + 1) / nz;
      Quad(at(-halfX, z0), at(-halfX, z1), at(halfX, z1), at(halfX, z0), engine::Rotate(pose.rotation, {0, 1, 0}),
           color);
    }
  }

 private:
  std::vector<Vertex>& out_;
};

void RoadMarkings(Emitter& e, const engine::Pose& pose, Vec3 half) {
  // A road piece runs along its own Z; neighbouring pieces overlap, and so do their lines. A
  // dash on each piece, half its length at most, so short pieces give a dashed line too.
  float top = half.y + kMarkingLift;
  for (float side : {-1.0f, 1.0f})
    e.Top(pose, {side * (half.x - kEdgeInset), top, 0}, kEdgeHalfWidth, half.z, kMarking);
  e.Top(pose, {0, top, 0}, kDashHalfWidth, std::min(kDashHalfLength, half.z / 2), kMarking);
}

void Chequer(Emitter& e, const engine::Pose& pose, Vec3 center, float halfWidth, float halfHeight, float halfDepth) {
  // Two rows of squares as tall as half the panel.
  float size = halfHeight;
  int squares = std::max(2, static_cast<int>(halfWidth * 2 / size));
  float width = halfWidth * 2 / squares;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < squares; ++i) {
      Vec3 at = center + Vec3{-halfWidth + width * (i + 0.5f), halfHeight - size * (row + 0.5f), 0};
      e.Box(pose, at, {}, {width / 2, size / 2, halfDepth}, (i + row) % 2 ? kFinishDark : kFinishLight, false);
    }
}

void Arch(Emitter& e, const engine::Pose& pose, Vec3 half, bool finish) {
  float t = std::max(kGatePost, std::clamp(std::min(half.x, half.z) * 0.2f, 0.15f, 0.5f));
  Color post = finish ? kFinishPost : kArch;
  if (!finish) {
    for (float side : {-1.0f, 1.0f}) e.Box(pose, {side * (half.x - t / 2), 0, 0}, {}, {t / 2, half.y, t / 2}, post);
    e.Box(pose, {0, half.y - t / 2, 0}, {}, {half.x, t / 2, t / 2}, kArch);
    // A banner under the beam: a wide bright face the eye finds down the road.
    e.Box(pose, {0, half.y - t - kBannerHalfHeight, 0}, {}, {half.x - t, kBannerHalfHeight, t / 4}, kArchBanner, false);
    return;
  }
  // The finish: poles that stand high over the road with chequered flags at their tops, and a
  // chequered beam, two rows of squares, at the volume's top.
  float poleHalf = half.y + kFinishPoleRise / 2;
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (half.x - t / 2);
    e.Box(pose, {x, kFinishPoleRise / 2, 0}, {}, {t / 2, poleHalf, t / 2}, post);
    Chequer(e, pose, {x - side * (kFlagHalfWidth + t / 2), half.y + kFinishPoleRise - kFlagHalfHeight, 0},
            kFlagHalfWidth, kFlagHalfHeight, t / 2);
  }
  Chequer(e, pose, {0, half.y - t, 0}, half.x, t, t / 2);
}

// A wheel about its axle (the X axis): a tyre of alternating tread blocks, and on each side a
// hub with two spokes across it, so that its turning shows.
void Wheel(Emitter& e, float radius, float halfWidth) {
  auto rim = [&](int i) {
    float a = 2 * std::numbers::pi_v<float> * i / kWheelSegments;
    return std::pair{std::cos(a), std::sin(a)};
  };
  for (int i = 0; i < kWheelSegments; ++i) {
    auto [c0, s0] = rim(i);
    auto [c1, s1] = rim(i + 1);
    // The angle runs from +Z toward +Y: a point is (x, s*r, c*r).
    Vec3 n = Normalized({0, (s0 + s1) / 2, (c0 + c1) / 2});
    e.Quad({halfWidth, s0 * radius, c0 * radius}, {halfWidth, s1 * radius, c1 * radius},
           {-halfWidth, s1 * radius, c1 * radius}, {-halfWidth, s0 * radius, c0 * radius}, n, i % 2 ? kTread : kTyre);
    for (float side : {-1.0f, 1.0f}) {
      Vec3 centre{side * halfWidth, 0, 0}, a{side * halfWidth, s0 * radius, c0 * radius},
          b{side * halfWidth, s1 * radius, c1 * radius};
      Vec3 hubA{side * halfWidth * 1.02f, s0 * radius * 0.6f, c0 * radius * 0.6f};
      Vec3 hubB{side * halfWidth * 1.02f, s1 * radius * 0.6f, c1 * radius * 0.6f};
      Vec3 hubC{side * halfWidth * 1.02f, 0, 0};
      // Counter-clockwise seen from outside, on either side.
      if (side > 0) {
        e.Quad(centre, b, a, a, {1, 0, 0}, kTyre);
        e.Quad(hubC, hubB, hubA, hubA, {1, 0, 0}, kHub);
      } else {
        e.Quad(centre, a, b, b, {-1, 0, 0}, kTyre);
        e.Quad(hubC, hubA, hubB, hubB, {-1, 0, 0}, kHub);
      }
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    float x = side * halfWidth * 1.04f, r = radius * 0.56f, w = radius * 0.09f;
    Vec3 n{side, 0, 0};
    // Two bars across the hub, one along Y and one along Z.
    if (side > 0) {
      e.Quad({x, -r, -w}, {x, r, -w}, {x, r, w}, {x, -r, w}, n, kSpoke);
      e.Quad({x, w, -r}, {x, w, r}, {x, -w, r}, {x, -w, -r}, n, kSpoke);
    } else {
      e.Quad({x, -r, w}, {x, r, w}, {x, r, -w}, {x, -r, -w}, n, kSpoke);
      e.Quad({x, -w, -r}, {x, -w, r}, {x, w, r}, {x, w, -r}, n, kSpoke);
    }
  }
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

// Folds values into a running signature of the still world.
void Fold(uint64_t& h, uint64_t v) { h = (h ^ v) * 0x100000001B3ull; }
void Fold(uint64_t& h, float v) { Fold(h, static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
void Fold(uint64_t& h, Vec3 v) {
  Fold(h, v.x);
  Fold(h, v.y);
  Fold(h, v.z);
}
void Fold(uint64_t& h, const engine::Pose& p) {
  Fold(h, p.position);
  Fold(h, p.rotation.x);
  Fold(h, p.rotation.y);
  Fold(h, p.rotation.z);
  Fold(h, p.rotation.w);
}

// Light and fog by the vertex: the faces are flat and the light is far, so the light is the same
// across a face, and the fog across a triangle of a few metres is near enough linear.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec4 uTint;
uniform vec3 uLight;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec3 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(uModel) * aNormal.xyz);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSun * max(dot(n, uLight), 0.0);
  vec3 base = aColor.rgb * uTint.rgb;
  float f = clamp((distance(world.xyz, uEye) - uFog.x) * uFog.y, 0.0, 1.0);
  vColor = mix(mix(base, base * light, aNormal.w), uFogColor, f * (2.0 - f));
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

constexpr const char* kGroundVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform float uStep;
out vec3 vAt;  // the grid's coordinates across, and the depth along the view
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec4 clip = uViewProjection * world;
  vAt = vec3(world.xz / uStep, clip.w);
  gl_Position = clip;
}
)";

// Grid lines that stay put in the world, as wide as a pixel whatever the distance, fading where
// they would crowd into a blur; fog by the depth along the view, which is linear across the
// plane.
constexpr const char* kGroundFragment = R"(#version 300 es
precision highp float;
uniform vec3 uColor;
uniform vec3 uLineColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec3 vAt;
out vec4 fragColor;
void main() {
  vec2 w = fwidth(vAt.xy);
  vec2 g = abs(fract(vAt.xy - 0.5) - 0.5) / max(w, 1e-4);
  float line = (1.0 - min(min(g.x, g.y), 1.0)) * (1.0 - smoothstep(0.15, 0.5, max(w.x, w.y)));
  float f = clamp((vAt.z - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(mix(uColor, uLineColor, line), uFogColor, f * (2.0 - f)), 1.0);
}
)";

constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec2 vAt;
void main() {
  vAt = aPosition.xz;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// A rounded rectangle of shade, soft toward its edges.
constexpr const char* kShadowFragment = R"(#version 300 es
precision highp float;
uniform float uStrength;
in vec2 vAt;
out vec4 fragColor;
void main() {
  vec2 a = abs(vAt);
  float d = pow(pow(a.x, 4.0) + pow(a.y, 4.0), 0.25);
  fragColor = vec4(0.0, 0.0, 0.0, uStrength * (1.0 - smoothstep(0.45, 1.0, d)));
}
)";

// One triangle over the whole view at the far plane: only what nothing covers is shaded. The
// ray through a point of the screen is linear across it, so the vertices work it out.
constexpr const char* kSkyVertex = R"(#version 300 es
uniform vec3 uForward;
uniform vec3 uRight;  // scaled to the view's half width at a distance of 1
uniform vec3 uUp;     // and its half height
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vRay = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The zenith's colour is reached a third of the way up (at 20 degrees), so the sky a chase camera
// sees is a deep blue under the HUD's white texts, as it is in the daylight.
constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
const float kToZenith = 3.0;
uniform vec3 uHorizon;
uniform vec3 uZenith;
in vec3 vRay;
out vec4 fragColor;
void main() {
  float up = clamp(vRay.y * inversesqrt(dot(vRay, vRay)) * kToZenith, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, up * (2.0 - up)), 1.0);
}
)";

void AttributeLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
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

SceneRenderer::SceneRenderer() {
  vehicles_.reserve(4);
  moving_.reserve(64);
}

SceneRenderer::~SceneRenderer() { Release(); }

void SceneRenderer::Release() {
  for (Mesh* mesh : {&still_, &body_, &wheel_, &cube_, &plane_, &blob_}) {
    if (mesh->buffer) glDeleteBuffers(1, &mesh->buffer);
    if (mesh->array) glDeleteVertexArrays(1, &mesh->array);
    *mesh = {};
  }
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  targetWidth_ = targetHeight_ = 0;
  for (GlProgram* program : {&lit_, &ground_, &shadow_, &sky_}) program->Release();
  stillBuilt_ = false;
}

void SceneRenderer::SetRenderScale(float scale) {
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

void SceneRenderer::Upload(Mesh& mesh, const std::vector<Vertex>& vertices, bool stream) {
  if (!mesh.array) {
    glGenVertexArrays(1, &mesh.array);
    glGenBuffers(1, &mesh.buffer);
    glBindVertexArray(mesh.array);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
    AttributeLayout();
  }
  glBindVertexArray(mesh.array);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               stream ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindVertexArray(0);
  mesh.count = static_cast<int>(vertices.size());
}

bool SceneRenderer::Prepare() {
  if (lit_.ok()) return true;
  if (failed_) return false;
  if (!lit_.Build("world", kLitVertex, kLitFragment) || !ground_.Build("ground", kGroundVertex, kGroundFragment) ||
      !shadow_.Build("shadow", kShadowVertex, kShadowFragment) || !sky_.Build("sky", kSkyVertex, kSkyFragment)) {
    failed_ = true;
    return false;
  }
  litAt_ = {lit_.Uniform("uViewProjection"),
            lit_.Uniform("uModel"),
            lit_.Uniform("uTint"),
            lit_.Uniform("uLight"),
            lit_.Uniform("uSun"),
            lit_.Uniform("uSkyAmbient"),
            lit_.Uniform("uGroundAmbient"),
            lit_.Uniform("uEye"),
            lit_.Uniform("uFogColor"),
            lit_.Uniform("uFog")};
  groundAt_ = {ground_.Uniform("uViewProjection"), ground_.Uniform("uModel"),
               ground_.Uniform("uFogColor"),       ground_.Uniform("uFog"),
               ground_.Uniform("uColor"),          ground_.Uniform("uLineColor")};
  shadowAt_ = {shadow_.Uniform("uViewProjection"), shadow_.Uniform("uModel"), shadow_.Uniform("uStrength")};
  skyAt_ = {sky_.Uniform("uForward"), sky_.Uniform("uRight"), sky_.Uniform("uUp"), sky_.Uniform("uHorizon"),
            sky_.Uniform("uZenith")};

  // What never changes: the light, the fog, the colours.
  const Vec3 toSun = Normalized(kToSun);
  const float fog[2] = {kFogStart, 1 / (kFogEnd - kFogStart)};
  lit_.Use();
  glUniform3f(litAt_.light, toSun.x, toSun.y, toSun.z);
  glUniform3f(litAt_.sun, kSun.x, kSun.y, kSun.z);
  glUniform3f(litAt_.skyAmbient, kSkyAmbient.x, kSkyAmbient.y, kSkyAmbient.z);
  glUniform3f(litAt_.groundAmbient, kGroundAmbient.x, kGroundAmbient.y, kGroundAmbient.z);
  glUniform3f(litAt_.fogColor, kHorizon.r, kHorizon.g, kHorizon.b);
  glUniform2fv(litAt_.fog, 1, fog);
  ground_.Use();
  // The ground faces straight up: its light is the same everywhere.
  const float upLight = toSun.y;
  auto litGround = [&](Color c, int at) {
    glUniform3f(at, c.r * (kSkyAmbient.x + kSun.x * upLight), c.g * (kSkyAmbient.y + kSun.y * upLight),
                c.b * (kSkyAmbient.z + kSun.z * upLight));
  };
  litGround(kGround, groundAt_.color);
  litGround(kGrid, groundAt_.lineColor);
  glUniform1f(ground_.Uniform("uStep"), kGridStep);
  glUniform3f(groundAt_.fogColor, kHorizon.r, kHorizon.g, kHorizon.b);
  glUniform2fv(groundAt_.fog, 1, fog);
  sky_.Use();
  glUniform3f(skyAt_.horizon, kHorizon.r, kHorizon.g, kHorizon.b);
  glUniform3f(skyAt_.zenith, kZenith.r, kZenith.g, kZenith.b);

  // The meshes drawn by a transform: a unit cube (dynamic boxes), the ground plane and the
  // shadow's square.
  scratch_.clear();
  Emitter e(scratch_);
  e.Box({}, {}, {}, {1, 1, 1}, kWhite);
  Upload(cube_, scratch_);
  scratch_.clear();
  e.Quad({-kGroundReach, 0, -kGroundReach}, {-kGroundReach, 0, kGroundReach}, {kGroundReach, 0, kGroundReach},
         {kGroundReach, 0, -kGroundReach}, {0, 1, 0}, kGround);
  Upload(plane_, scratch_);
  scratch_.clear();
  e.Quad({-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {0, 1, 0}, kWhite);
  Upload(blob_, scratch_);
  return true;
}

void SceneRenderer::Gather(const engine::World& world) {
  vehicles_.clear();
  moving_.clear();
  frameSignature_ = 0xCBF29CE484222325ull;
  groundY_ = kGroundY;
  levelGround_ = false;
  // Captures only `this`, so that the visitor needs no heap.
  world.VisitActiveComponents([this](engine::Component& c) {
    if (auto* vehicle = dynamic_cast<engine::Vehicle*>(&c)) {
      if (vehicles_.size() < vehicles_.capacity()) vehicles_.push_back(vehicle);
    } else if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
      engine::Pose pose = engine::WorldPose(box->object());
      if (box->isDynamic()) {
        if (moving_.size() < moving_.capacity()) moving_.push_back({box, pose});
        return false;
      }
      if (IsPlain(*box, pose)) {
        // The level's own ground: the endless plane is drawn at its top instead, so those
        // pixels are filled once and the ground reaches the horizon.
        float top = pose.position.y + box->halfExtents.y + kGroundY;
        groundY_ = levelGround_ ? std::max(groundY_, top) : top;
        levelGround_ = true;
      }
      Fold(frameSignature_, reinterpret_cast<uintptr_t>(box));
      Fold(frameSignature_, pose);
      Fold(frameSignature_, box->halfExtents);
    } else if (auto* trigger = dynamic_cast<engine::TriggerVolume*>(&c)) {
      Fold(frameSignature_, reinterpret_cast<uintptr_t>(trigger));
      Fold(frameSignature_, engine::WorldPose(trigger->object()));
      Fold(frameSignature_, trigger->halfExtents);
    }
    return false;
  });
}

void SceneRenderer::BuildStill(const engine::World& world) {
  scratch_.clear();
  Emitter e(scratch_);
  world.VisitActiveComponents([&e](engine::Component& c) {
    if (dynamic_cast<engine::Vehicle*>(&c)) return false;
    if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
      engine::Pose pose = engine::WorldPose(box->object());
      if (box->isDynamic() || IsPlain(*box, pose)) return false;
      e.Box(pose, {}, {}, box->halfExtents, ColorFor(box->object()));
      if (box->halfExtents.x >= kMarkedMinHalfWidth && NamedUp(box->object(), "Road"))
        RoadMarkings(e, pose, box->halfExtents);
    } else if (auto* trigger = dynamic_cast<engine::TriggerVolume*>(&c)) {
      const std::string& name = trigger->object().name();
      Arch(e, engine::WorldPose(trigger->object()), trigger->halfExtents, name.find("Finish") != std::string::npos);
    }
    return false;
  });
  Upload(still_, scratch_);
  stillSignature_ = frameSignature_;
  stillBuilt_ = true;
  ++stats_.staticBuilds;
}

void SceneRenderer::BuildCar(const engine::Vehicle& vehicle) {
  const Vec3 h = vehicle.chassisHalfExtents;
  scratch_.clear();
  Emitter e(scratch_);
  e.Box({}, {0, vehicle.chassisLift, 0}, {}, h, kCarBody);
  e.Box({}, {0, vehicle.chassisLift + h.y * 1.6f, -h.z * 0.15f}, {}, {h.x * 0.82f, h.y * 0.6f, h.z * 0.45f}, kCarGlass);
  for (float side : {-1.0f, 1.0f}) {
    e.Box({}, {side * h.x * 0.62f, vehicle.chassisLift + h.y * 0.3f, h.z + 0.02f}, {}, {h.x * 0.2f, h.y * 0.22f, 0.03f},
          kHeadlight, false);
    e.Box({}, {side * h.x * 0.66f, vehicle.chassisLift + h.y * 0.35f, -h.z - 0.02f}, {},
          {h.x * 0.22f, h.y * 0.2f, 0.03f}, kTaillight, false);
  }
  Upload(body_, scratch_);
  scratch_.clear();
  Wheel(e, vehicle.wheelRadius, vehicle.wheelWidth / 2);
  Upload(wheel_, scratch_);
  carBuiltFor_ = h;
  wheelBuiltFor_ = vehicle.wheelRadius * 1000 + vehicle.wheelWidth;
}

void SceneRenderer::PrepareTarget(int width, int height) {
  if (framebuffer_ && targetWidth_ == width && targetHeight_ == height) return;
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

void SceneRenderer::DrawCar(const engine::Vehicle& vehicle, const float* viewProjection) {
  const engine::Pose pose = engine::WorldPose(vehicle.object());
  const Mat4 car = Mat4::FromPose(pose);
  const Vec3 h = vehicle.chassisHalfExtents;

  // The shadow first, on the ground under the car, a little toward where the sun throws it.
  const Vec3 toSun = Normalized(kToSun);
  const float yaw = engine::Yaw(pose.rotation);
  const float shift = (vehicle.chassisLift + h.y) / toSun.y;  // as far as the sun throws the body's middle
  engine::Pose under{{pose.position.x - toSun.x * shift, pose.position.y - vehicle.rideHeight() + kShadowLift,
                      pose.position.z - toSun.z * shift},
                     engine::YawRotation(yaw)};
  under.position.y = std::max(under.position.y, groundY_ + kShadowLift);
  shadow_.Use();
  glUniformMatrix4fv(shadowAt_.viewProjection, 1, GL_FALSE, viewProjection);
  glUniformMatrix4fv(shadowAt_.model, 1, GL_FALSE, Mat4::FromPose(under, {h.x * 1.45f, 1, h.z * 1.25f}).m.data());
  glUniform1f(shadowAt_.strength, 0.55f * std::clamp(engine::Rotate(pose.rotation, {0, 1, 0}).y, 0.0f, 1.0f));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(blob_.array);
  glDrawArrays(GL_TRIANGLES, 0, blob_.count);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  ++stats_.draws;

  lit_.Use();
  glUniformMatrix4fv(litAt_.model, 1, GL_FALSE, car.m.data());
  glBindVertexArray(body_.array);
  glDrawArrays(GL_TRIANGLES, 0, body_.count);
  ++stats_.draws;
  // Where the vehicle mounts its wheels, a little inside the body's ends so no faces meet.
  const float x = h.x - 0.3f * vehicle.wheelWidth, z = h.z - vehicle.wheelRadius * 1.15f;
  const float y = vehicle.chassisLift - h.y - 0.05f - vehicle.suspensionRestLength * 0.6f;
  const engine::Quat roll = engine::AxisAngle({1, 0, 0}, wheelRoll_);
  const engine::Quat steer = engine::Multiply(engine::YawRotation(vehicle.steer() * vehicle.steerAngleLimit()), roll);
  glBindVertexArray(wheel_.array);
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f}) {
      engine::Pose wheel{{side * x, y, end * z}, end > 0 ? steer : roll};
      glUniformMatrix4fv(litAt_.model, 1, GL_FALSE, (car * Mat4::FromPose(wheel)).m.data());
      glDrawArrays(GL_TRIANGLES, 0, wheel_.count);
      ++stats_.draws;
    }
}

bool SceneRenderer::Draw(const engine::World& world, int width, int height, float seconds) {
  stats_.draws = 0;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera || width <= 0 || height <= 0 || !Prepare()) return false;

  Gather(world);
  if (!stillBuilt_ || frameSignature_ != stillSignature_) BuildStill(world);
  stats_.staticVertices = still_.count;
  if (!vehicles_.empty()) {
    const engine::Vehicle& car = *vehicles_.front();
    if (!body_.array || !(carBuiltFor_ == car.chassisHalfExtents) ||
        wheelBuiltFor_ != car.wheelRadius * 1000 + car.wheelWidth)
      BuildCar(car);
    if (car.wheelRadius > 0 && std::isfinite(seconds))
      wheelRoll_ =
          std::remainder(wheelRoll_ + car.forwardSpeed() * seconds / car.wheelRadius, 2 * std::numbers::pi_v<float>);
  }

  // The camera: GL's frustum, and a view that flips Z (the camera looks along its +Z with +Y
  // up; GL's eye looks along -Z).
  const float aspect = static_cast<float>(width) / height;
  const float tanHalf = std::tan(camera->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
  Mat4 projection;
  projection.m[0] = 1 / (tanHalf * aspect);
  projection.m[5] = 1 / tanHalf;
  projection.m[10] = -(kFar + kNear) / (kFar - kNear);
  projection.m[11] = -1;
  projection.m[14] = -2 * kFar * kNear / (kFar - kNear);
  const engine::Pose eye = engine::WorldPose(camera->object());
  const Vec3 right = engine::Rotate(eye.rotation, {1, 0, 0});
  const Vec3 up = engine::Rotate(eye.rotation, {0, 1, 0});
  const Vec3 forward = engine::Rotate(eye.rotation, {0, 0, 1});
  const Vec3 c = eye.position;
  Mat4 view;
  view.m = {right.x, up.x, -forward.x, 0, right.y,        up.y,        -forward.y,      0,
            right.z, up.z, -forward.z, 0, -Dot(right, c), -Dot(up, c), Dot(forward, c), 1};
  const Mat4 viewProjection = projection * view;
  const Mat4 identity = Mat4::Identity();

  // A render scale below 1 draws into a smaller target, stretched over the window at the end.
  const bool scaled = renderScale_ < 1;
  int w = width, h = height;
  if (scaled) {
    w = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
    h = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
    PrepareTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Faces are counter-clockwise seen from outside in world space; the view's flip of Z turns
  // them clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  lit_.Use();
  glUniformMatrix4fv(litAt_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(litAt_.eye, c.x, c.y, c.z);
  glUniform4f(litAt_.tint, 1, 1, 1, 1);
  glUniformMatrix4fv(litAt_.model, 1, GL_FALSE, identity.m.data());
  if (still_.count > 0) {
    glBindVertexArray(still_.array);
    glDrawArrays(GL_TRIANGLES, 0, still_.count);
    ++stats_.draws;
  }
  glBindVertexArray(cube_.array);
  for (const Moving& m : moving_) {
    const Color color = ColorFor(m.box->object());
    glUniform4f(litAt_.tint, color.r, color.g, color.b, 1);
    glUniformMatrix4fv(litAt_.model, 1, GL_FALSE, Mat4::FromPose(m.pose, m.box->halfExtents).m.data());
    glDrawArrays(GL_TRIANGLES, 0, cube_.count);
    ++stats_.draws;
  }
  glUniform4f(litAt_.tint, 1, 1, 1, 1);

  // The ground after what stands on it (fewer pixels shaded twice), pushed back in depth so the
  // road laid on it always wins.
  glDisable(GL_CULL_FACE);
  ground_.Use();
  glUniformMatrix4fv(groundAt_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniformMatrix4fv(groundAt_.model, 1, GL_FALSE, Mat4::FromPose({{c.x, groundY_, c.z}, {}}).m.data());
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 2);
  glBindVertexArray(plane_.array);
  glDrawArrays(GL_TRIANGLES, 0, plane_.count);
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats_.draws;

  glEnable(GL_CULL_FACE);
  for (const engine::Vehicle* vehicle : vehicles_) DrawCar(*vehicle, viewProjection.m.data());
  glDisable(GL_CULL_FACE);

  sky_.Use();
  const Vec3 skyRight = right * (tanHalf * aspect), skyUp = up * tanHalf;
  glUniform3f(skyAt_.forward, forward.x, forward.y, forward.z);
  glUniform3f(skyAt_.right, skyRight.x, skyRight.y, skyRight.z);
  glUniform3f(skyAt_.up, skyUp.x, skyUp.y, skyUp.z);
  glDepthMask(GL_FALSE);
  glBindVertexArray(plane_.array);  // the sky takes no attributes; any array will do
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.draws;

  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  return true;
}
