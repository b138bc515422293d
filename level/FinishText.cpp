#include "level/FinishText.h"

#include <algorithm>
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
  if (n > 0)
    text->SetText({buffer_, static_cast<size_t>(n) < sizeof buffer_ ? static_cast<size_t>(n) : sizeof buffer_ - 1});

  // Without a camera the label keeps its place and still shows the distance.
  engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  MeasureEdge();
  engine::ScreenPoint p = camera->WorldToScreenPoint(finish);
  const float width = static_cast<float>(engine::Screen::width), height = static_cast<float>(engine::Screen::height);
  if (p.behind) {
    // The projection of a point behind the camera is mirrored through the centre: its side is
    // the mirror's other side. The label goes to that side's edge, two thirds of the way up:
    // clear of the car at the bottom of the view and of the controls at the lower corners.
    edge_ = width - p.x < width / 2 ? Edge::Left : Edge::Right;
    p.x = edge_ == Edge::Left ? 0 : width;
    p.y = height * 2 / 3;
  } else {
    edge_ = p.x < 0        ? Edge::Left
            : p.x > width  ? Edge::Right
            : p.y > height ? Edge::Top
            : p.y < 0      ? Edge::Bottom
                           : Edge::None;
  }
  // Room for the arrow between the label and the edge it points at.
  engine::Vec2 arrowSize{};
  if (engine::Text* a = arrow.get(); a && edge_ != Edge::None)
    if (auto* rect = a->object().GetComponent<engine::RectTransform>()) {
      engine::Canvas* canvas = CanvasAbove(a->object());
      const float scale = canvas ? canvas->ScaleFactor() : 1;
      arrowSize = {rect->CanvasRect().width * scale, rect->CanvasRect().height * scale};
    }
  float bottom = edgeBuffer + (edge_ == Edge::Bottom ? arrowSize.y : 0);
  if (engine::RectTransform* band = keepAbove.get()) {
    engine::Canvas* canvas = CanvasAbove(band->object());
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    const engine::Rect r = band->CanvasRect();
    auto* labelRect = text->object().GetComponent<engine::RectTransform>();
    const float halfLabel = labelRect ? labelRect->CanvasRect().height * scale / 2 : 0;
    bottom = std::max(bottom, (r.y + r.height) * scale + halfLabel + (edge_ == Edge::Bottom ? arrowSize.y : 0));
  }
  float x = ClampToEdges(p.x, edgeBuffer + (edge_ == Edge::Left ? arrowSize.x : 0),
                         width - edgeBuffer - (edge_ == Edge::Right ? arrowSize.x : 0));
  float y = ClampToEdges(p.y, bottom, height - edgeBuffer - (edge_ == Edge::Top ? arrowSize.y : 0));
  Place(text->object(), x, y);
  ShowArrow(x, y);
}

void FinishText::ShowArrow(float x, float y) {
  engine::Text* a = arrow.get();
  if (!a) return;
  engine::Object& o = a->object();
  if (o.activeSelf() != (edge_ != Edge::None)) o.SetActive(edge_ != Edge::None);
  if (edge_ == Edge::None) return;
  engine::Canvas* canvas = CanvasAbove(o);
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  auto* labelRect = uiText->object().GetComponent<engine::RectTransform>();
  auto* arrowRect = o.GetComponent<engine::RectTransform>();
  if (!labelRect || !arrowRect) return;
  // Beside the label's drawn text (a half of the label's width from its centre), on the edge's side.
  const float halfLabel = edgeBuffer, halfLabelHeight = labelRect->CanvasRect().height * scale / 2;
  const float halfArrow = arrowRect->CanvasRect().width * scale / 2,
              halfArrowHeight = arrowRect->CanvasRect().height * scale / 2;
  static constexpr std::string_view kGlyphs[] = {"", "◀", "▶", "▲", "▼"};
  a->SetText(kGlyphs[static_cast<int>(edge_)]);
  switch (edge_) {
    case Edge::Left: Place(o, x - halfLabel - halfArrow, y); break;
    case Edge::Right: Place(o, x + halfLabel + halfArrow, y); break;
    case Edge::Top: Place(o, x, y + halfLabelHeight + halfArrowHeight); break;
    case Edge::Bottom: Place(o, x, y - halfLabelHeight - halfArrowHeight); break;
    case Edge::None: break;
  }
}

// Moves the element so that its pivot sits on the screen point, in its canvas's units.
void FinishText::Place(engine::Object& label, float x, float y) {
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
