#include "level/FinishText.h"

#include <cstdio>

#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/physics/Pose.h"
#include "engine/physics/Vehicle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

float ClampToEdges(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

engine::Canvas* CanvasAbove(engine::Object& object) {
  for (engine::Object* o = &object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

void FinishText::MeasureEdge() {
  // The margin is in screen pixels and holds the whole label on screen: half its drawn width
  // (a quarter of its width in canvas units left most of a long label past the edge). The drawn
  // width follows the screen's size, so it is measured again when that changes.
  if (engine::Screen::width == measuredWidth_ && engine::Screen::height == measuredHeight_) return;
  measuredWidth_ = engine::Screen::width;
  measuredHeight_ = engine::Screen::height;
  if (engine::Text* text = uiText.get())
    if (auto* rect = text->object().GetComponent<engine::RectTransform>()) {
      engine::Canvas* canvas = CanvasAbove(text->object());
      edgeBuffer = 0.5f * rect->CanvasRect().width * (canvas ? canvas->ScaleFactor() : 1);
    }
}

void FinishText::OnFirstFrame() {
  mainCamera = engine::Camera::Main();
  MeasureEdge();
  engine::Vehicle* vehicle = engine::host().world.FindFirst<engine::Vehicle>();
  player = vehicle ? &vehicle->object() : nullptr;
}

void FinishText::OnFrame() {
  engine::Text* text = uiText.get();
  engine::Object* target = player.get();
  if (!text || !target) return;
  engine::Vec3 finish = engine::WorldPose(object()).position;
  float distance = engine::Distance(finish, engine::WorldPose(*target).position);
  int n = std::snprintf(buffer_, sizeof buffer_, "距成为Ceo: %.2f米", distance);
  if (n > 0) text->SetText({buffer_, static_cast<size_t>(n) < sizeof buffer_ ? static_cast<size_t>(n) : sizeof buffer_ - 1});

  // Without a camera the label keeps its place and still shows the distance.
  engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  MeasureEdge();
  engine::ScreenPoint p = camera->WorldToScreenPoint(finish);
  if (p.behind) {
    // The projection of a point behind the camera is mirrored through the centre, which put a
    // finish behind the car up in the sky: the label goes to the bottom edge instead, on the
    // side where the finish lies.
    p.x = engine::Screen::width - p.x;
    p.y = 0;
  }
  float x = ClampToEdges(p.x, edgeBuffer, engine::Screen::width - edgeBuffer);
  float y = ClampToEdges(p.y, edgeBuffer, engine::Screen::height - edgeBuffer);
  PlaceLabel(x, y);
}

// Moves the label so that its pivot sits on the screen point, in its canvas's units.
void FinishText::PlaceLabel(float x, float y) {
  engine::Object& label = uiText->object();
  auto* rect = label.GetComponent<engine::RectTransform>();
  if (!rect) return;
  engine::Canvas* canvas = CanvasAbove(label);
  float scale = canvas ? canvas->ScaleFactor() : 1;
  if (scale <= 0) scale = 1;
  engine::Rect now = rect->CanvasRect();
  float dx = x / scale - (now.x + now.width * rect->pivot.x);
  float dy = y / scale - (now.y + now.height * rect->pivot.y);
  // A scaled parent stretches offsets: undo it so the pivot lands on the point.
  float sx = 1, sy = 1;
  if (engine::RectTransform* parent = rect->ParentRect()) {
    engine::Rect canvasRect = parent->CanvasRect(), local = parent->rect();
    if (local.width != 0 && canvasRect.width != 0) sx = canvasRect.width / local.width;
    if (local.height != 0 && canvasRect.height != 0) sy = canvasRect.height / local.height;
  }
  rect->anchoredPosition = rect->anchoredPosition + engine::Vec2{dx / sx, dy / sy};
}
