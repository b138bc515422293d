#include "content/DrivingWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/UiTheme.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BrakeZone.h"
#include "engine/physics/Camera.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/physics/Pose.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/physics/Vehicle.h"
#include "engine/physics/VehicleController.h"
#include "engine/physics/VehicleReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/ArriveToast.h"
#include "level/FinishPos.h"
#include "level/FinishText.h"
#include "level/ResetBtn.h"
#include "level/Test_GameTime.h"
#include "uiframework/CanvasOrder.h"

namespace {

using engine::Object;
using engine::Vec3;
using engine::World;

constexpr float kDegrees = std::numbers::pi_v<float> / 180;
constexpr float kSample = 5;  // metres between centre-line points
// Metres between the joints of the road's pieces: short, so the corners of the straight pieces
// hardly show on the inside of a bend (by about 4 cm on the tightest).
constexpr float kPieceLength = 2.5f;
constexpr float kRoadHalfWidth = 5;
constexpr float kRoadSeam = 0.05f;  // overlap of road pieces where they meet in a straight line
constexpr float kRunOff = 50;       // road past the finish: the car brakes to rest on it from top speed
constexpr float kFinishDistance = 500;
// Grass between the road's outermost points and the walls at the world's edge: room to run
// wide in a bend and come back, and to turn round.
constexpr float kVerge = 40;
constexpr float kWallHalfHeight = 1.5f;  // 3 m: higher than the car, which cannot climb it
constexpr float kWallHalfThickness = 1;
constexpr float kWallFriction = 0.1f;
// Below the ground by this much the car has left the world.
constexpr float kFallDepth = 5;

// The road as a driver would describe it: straights and bends (radius, turn; a positive turn
// bends right), from the start at the origin heading +Z.
struct Piece {
  float length;  // straights
  float radius;  // bends
  float turn;    // degrees
};
constexpr Piece kRoad[] = {
    {80, 0, 0},   {0, 40, 90}, {60, 0, 0},  {0, 30, -90},         {50, 0, 0},
    {0, 35, -90}, {40, 0, 0},  {0, 30, 90}, {55 + kRunOff, 0, 0},
};

std::vector<Vec3> SampleRoute(float sample) {
  std::vector<Vec3> points{{0, 0, 0}};
  float x = 0, z = 0, yaw = 0;
  for (const Piece& p : kRoad) {
    float length = p.radius > 0 ? p.radius * std::fabs(p.turn) * kDegrees : p.length;
    int steps = std::max(1, static_cast<int>(std::lround(length / sample)));
    float step = length / steps;
    float turnPerStep = p.radius > 0 ? p.turn * kDegrees / steps : 0;
    for (int i = 0; i < steps; ++i) {
      // A chord of the bend: heading halfway through the turn of this step.
      float heading = yaw + turnPerStep / 2;
      float chord = p.radius > 0 ? 2 * p.radius * std::sin(std::fabs(turnPerStep) / 2) : step;
      x += chord * std::sin(heading);
      z += chord * std::cos(heading);
      yaw += turnPerStep;
      points.push_back({x, 0, z});
    }
  }
  return points;
}

// The point this far along the route, and the heading of the road there.
engine::Pose AlongRoute(float distance, float height) {
  const auto& route = DrivingRoute();
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec3 a = route[i], b = route[i + 1];
    float length = engine::Distance(a, b);
    if (distance <= length || i + 2 == route.size()) {
      float t = length > 0 ? std::min(distance / length, 1.0f) : 0;
      Vec3 at = a + (b - a) * t;
      at.y = height;
      return {at, engine::YawRotation(std::atan2(b.x - a.x, b.z - a.z))};
    }
    distance -= length;
  }
  return {};
}

Object* Place(World& world, std::string name, const engine::Pose& pose, Object* parent = nullptr) {
  Object* o = world.CreateObject(std::move(name), parent);
  o->localPosition = pose.position;
  o->localRotation = pose.rotation;
  return o;
}

// The ground plane's extent: the route's outermost points and the verge around them.
struct Extent {
  float minX, maxX, minZ, maxZ;
};

Extent WorldExtent() {
  const auto& route = DrivingRoute();
  Extent e{route[0].x, route[0].x, route[0].z, route[0].z};
  for (Vec3 p : route) {
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minZ = std::min(e.minZ, p.z);
    e.maxZ = std::max(e.maxZ, p.z);
  }
  return {e.minX - kVerge, e.maxX + kVerge, e.minZ - kVerge, e.maxZ + kVerge};
}

// Walls along the four edges of the ground, their inner faces on the edges, meeting at the corners.
void BuildWalls(World& world, const Extent& e) {
  Object* walls = world.CreateObject("Barriers");
  const float cx = (e.minX + e.maxX) / 2, cz = (e.minZ + e.maxZ) / 2;
  const float halfX = (e.maxX - e.minX) / 2 + 2 * kWallHalfThickness, halfZ = (e.maxZ - e.minZ) / 2;
  const float t = kWallHalfThickness, y = kWallHalfHeight;
  struct Wall {
    Vec3 at, half;
  };
  const Wall sides[] = {
      {{cx, y, e.minZ - t}, {halfX, y, t}},
      {{cx, y, e.maxZ + t}, {halfX, y, t}},
      {{e.minX - t, y, cz}, {t, y, halfZ}},
      {{e.maxX + t, y, cz}, {t, y, halfZ}},
  };
  int n = 0;
  for (const Wall& w : sides) {
    Object* wall = Place(world, "Barrier" + std::to_string(++n), {w.at, {}}, walls);
    // Slippery, so a car that runs into a wall at an angle slides along it instead of sticking.
    wall->AddComponent<engine::BoxCollider>(w.half)->friction = kWallFriction;
  }
}

void BuildGround(World& world, const Extent& e) {
  Object* ground = Place(world, "Ground", {{(e.minX + e.maxX) / 2, -0.5f, (e.minZ + e.maxZ) / 2}, {}});
  ground->AddComponent<engine::BoxCollider>(Vec3{(e.maxX - e.minX) / 2, 0.5f, (e.maxZ - e.minZ) / 2});
  BuildWalls(world, e);
  // The road's pieces reach past their ends by just what closes the wedge on the outside of a
  // bend, so the edges (and the edge lines drawn on them) join without a gap or a sawtooth.
  Object* road = world.CreateObject("Road");
  const std::vector<Vec3> route = SampleRoute(kPieceLength);
  auto heading = [&](size_t i) { return std::atan2(route[i + 1].x - route[i].x, route[i + 1].z - route[i].z); };
  auto reach = [&](size_t joint) {  // past the route point `joint`, between the pieces that meet there
    if (joint == 0 || joint + 1 >= route.size()) return 0.0f;
    float turn = std::remainder(heading(joint) - heading(joint - 1), 2 * std::numbers::pi_v<float>);
    return kRoadHalfWidth * std::tan(std::fabs(turn) / 2) + kRoadSeam;
  };
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec3 a = route[i], b = route[i + 1];
    float length = engine::Distance(a, b);
    Vec3 along = length > 0 ? (b - a) * (1 / length) : Vec3{0, 0, 1};
    float back = reach(i), ahead = reach(i + 1);
    Vec3 mid = (a + b) * 0.5f + along * ((ahead - back) / 2);
    mid.y = -0.08f;
    Object* piece = Place(world, "Piece" + std::to_string(i), {mid, engine::YawRotation(heading(i))}, road);
    piece->AddComponent<engine::BoxCollider>(Vec3{kRoadHalfWidth, 0.1f, (length + back + ahead) / 2});
  }
}

Object* BuildPlayer(World& world, const Extent& e) {
  Object* car = Place(world, "Player", {{0, 1.0f, 5}, {}});
  car->SetTag("Player");
  car->AddComponent<engine::Vehicle>();
  auto* reset = car->AddComponent<engine::VehicleReset>();
  reset->route = DrivingRoute();
  // Inside the walls, with their thickness as slack; up to a plane's height above.
  const float slack = 2 * kWallHalfThickness;
  reset->worldMin = {e.minX - slack, -kFallDepth, e.minZ - slack};
  reset->worldMax = {e.maxX + slack, 200, e.maxZ + slack};
  auto* controller = car->AddComponent<engine::VehicleController>();
  controller->waypoints = DrivingRoute();
  controller->steeringAssist = engine::Settings::Bool("driving/steeringAssist", true);
  return car;
}

void BuildCamera(World& world, Object* car) {
  Object* eye = Place(world, "Main Camera", {{0, 4.5f, -3}, {}});
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>();
  eye->AddComponent<engine::ChaseCamera>()->target = car;
}

struct Arrival {
  float distance;
  const char* text;
  ToastPos pos;
};
// At the top, clear of everything the driving screen keeps at its corners and sides: the pause
// button and the time label above, the driving controls and the reset button below them. The
// arrivals are seconds apart, so they never meet there.
constexpr Arrival kArrivals[] = {
    {110, "加油！你已经上路了！", ToastPos::TOP},
    {250, "太棒了，车技一流！", ToastPos::TOP},
    {400, "坚持住，终点就在前方！", ToastPos::TOP},
};

void BuildArrivals(World& world) {
  int n = 0;
  for (const Arrival& a : kArrivals) {
    Object* o = Place(world, "ArriveToast" + std::to_string(++n), AlongRoute(a.distance, 1.5f));
    o->AddComponent<engine::TriggerVolume>(Vec3{kRoadHalfWidth + 3, 2.5f, 1.5f});
    auto* toast = o->AddComponent<ArriveToast>();
    toast->toastObj.text = a.text;
    toast->toastObj.pos = a.pos;
  }
}

Object* BuildCanvas(World& world) {
  Object* canvas = world.CreateObject("LevelCanvas");
  auto* c = canvas->AddComponent<engine::Canvas>();
  c->sortingOrder = canvasorder::kLevel;
  canvas->AddComponent<engine::CanvasScaler>();
  canvas->AddComponent<engine::RectTransform>()->Stretch();
  return canvas;
}

Object* AddRect(World& world, std::string name, Object* parent, engine::Vec2 anchor, engine::Vec2 position,
                engine::Vec2 size) {
  Object* o = world.CreateObject(std::move(name), parent);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = anchor;
  rect->anchoredPosition = position;
  rect->SetSize(size.x, size.y);
  return o;
}

void BuildFinish(World& world, Object* canvas) {
  Object* finish = Place(world, "FinishPos", AlongRoute(kFinishDistance, 1.5f));
  finish->AddComponent<engine::TriggerVolume>(Vec3{kRoadHalfWidth + 3, 3, 2});
  finish->AddComponent<FinishPos>();
  finish->AddComponent<engine::BrakeZone>();  // the car comes to rest past the line
  Object* label = AddRect(world, "FinishText", canvas, {0, 0}, {640, 360}, {360, 60});
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = uitheme::kFontFinish;
  text->color = {1, 0.85f, 0.2f, 1};
  auto* finishText = finish->AddComponent<FinishText>();
  finishText->uiText = text;
  // Shown by the label beside it while the finish is off the screen.
  Object* arrow = AddRect(world, "FinishArrow", canvas, {0, 0}, {640, 360}, {50, 60});
  auto* glyph = arrow->AddComponent<engine::Text>();
  glyph->fontSize = uitheme::kFontLarge;
  glyph->color = text->color;
  arrow->SetActive(false);
  finishText->arrow = glyph;
}

void BuildControls(World& world, Object* parent) {
  Object* reset = AddRect(world, "ResetBtn", parent, {1, 0}, {-110, 110}, {140, 140});
  reset->AddComponent<engine::Image>()->color = {0.15f, 0.15f, 0.15f, 0.8f};
  reset->AddComponent<engine::Button>();
  Object* label = AddRect(world, "Text", reset, {0.5f, 0.5f}, {0, 0}, {140, 60});
  label->AddComponent<engine::Text>()->SetText("复位");
  Object* cooldown = AddRect(world, "CooldownImage", reset, {0.5f, 0.5f}, {0, 0}, {140, 140});
  auto* image = cooldown->AddComponent<engine::Image>();
  image->color = {0, 0, 0, 0.6f};
  image->fillMethod = engine::FillMethod::Radial;
  image->fillAmount = 0;
  image->raycastTarget = false;
  reset->AddComponent<ResetBtn>()->cooldownImage = image;

  Object* time = AddRect(world, "TimeText", parent, {0, 1}, {130, -40}, {240, 50});
  auto* text = time->AddComponent<engine::Text>();
  text->fontSize = uitheme::kFontClock;
  text->align = engine::TextAlign::Left;
  time->AddComponent<Test_GameTime>();
}

}  // namespace

const std::vector<Vec3>& DrivingRoute() {
  static const std::vector<Vec3> route = SampleRoute(kSample);
  return route;
}

float DrivingFinishDistance() { return kFinishDistance; }

void BuildDrivingWorld(World& world, Object* window) {
  const Extent extent = WorldExtent();
  BuildGround(world, extent);
  Object* car = BuildPlayer(world, extent);
  BuildCamera(world, car);
  BuildArrivals(world);
  Object* canvas = BuildCanvas(world);
  BuildFinish(world, canvas);
  BuildControls(world, window ? window : canvas);
}
