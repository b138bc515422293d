#pragma once
// RectTransform: a UI element's layout rectangle in its canvas's units. Anchors (min, max) are
// fractions of the parent rectangle, pivot a fraction of this one; anchoredPosition is the pivot's
// offset from the anchor reference point, sizeDelta the size beyond the anchors' span.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner, y grows upward
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Width and height in canvas units, from the parent's rectangle and the anchors.
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  void SetSize(float width, float height);  // keeps the anchors
  // Offsets of the corners from their anchors (offsetMin: bottom-left, offsetMax: top-right).
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
  // Stretch over the whole parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }

  // The rectangle in the parent's space (origin at the parent's bottom-left corner).
  Rect rect() const;
  // The rectangle in canvas space (origin at the root canvas's bottom-left), local scales applied
  // about each pivot.
  Rect CanvasRect() const;
  // The parent's rectangle size; the root (no RectTransform above) uses the canvas size.
  Vec2 ParentSize() const;
  RectTransform* ParentRect() const;
};

}  // namespace engine
