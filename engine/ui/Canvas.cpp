/*
 * Turns the screen size and an optional scaler into a canvas's scale and size, and settles which
 * sorting order a nested canvas draws with.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Screen.h"

namespace engine {

Vec2 Canvas::ReferenceSize() { return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

float Canvas::ScaleFactor() const {
  auto* scaler = object().GetComponent<CanvasScaler>();
  if (!scaler || scaler->referenceResolution.x <= 0 || scaler->referenceResolution.y <= 0) return 1;
  if (scaler->screenMatchMode == ScreenMatchMode::Expand)
    return std::min(Screen::width / scaler->referenceResolution.x, Screen::height / scaler->referenceResolution.y);
  // Logarithmic blend between width and height matching.
  float w = std::log2(Screen::width / scaler->referenceResolution.x);
  float h = std::log2(Screen::height / scaler->referenceResolution.y);
  // With a width ratio of 4, a height ratio of 1 and match 0.5, w is 2 and h is 0, so the factor
  // is 2^1 = 2; a linear blend would give 2.5.
  return std::pow(2.f, w + (h - w) * scaler->matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
  float f = ScaleFactor();
  // In Expand mode a screen with a zero side gives factor 0, which must not reach the divisions.
  if (f <= 0) f = 1;
  return {Screen::width / f, Screen::height / f};
}

int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting) return sortingOrder;
  // The nearest canvas above answers for itself, so the climb ends at the first one that overrides
  // or at the root.
  for (Object* p = object().parent(); p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
  return sortingOrder;
}

}  // namespace engine
