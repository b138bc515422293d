/*
 * Computes layout rectangles on demand from anchors, pivot, position and size; nothing is cached,
 * so a change to a parent shows in the next query. rect and ParentSize call each other up the tree
 * until a root supplies the canvas or screen size. The setters solve the same equations backwards,
 * and CanvasRect adds positions and local scales down from the root.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Looks at the immediate parent only: an object without a RectTransform in between makes its
// children roots.
RectTransform* RectTransform::ParentRect() const {
  Object* p = object().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::ParentSize() const {
  if (RectTransform* parent = ParentRect()) {
    Rect r = parent->rect();
    return {r.width, r.height};
  }
  // A root rectangle spans the canvas (a top-level canvas is sized by its scaler).
  if (auto* canvas = object().GetComponent<Canvas>()) return canvas->Size();
  return Canvas::ReferenceSize();
}

Rect RectTransform::rect() const {
  // A root canvas fills its whole area, whatever its own anchors and sizeDelta say.
  if (!ParentRect() && object().GetComponent<Canvas>()) {
    Vec2 size = ParentSize();
    return {0, 0, size.x, size.y};
  }
  Vec2 parent = ParentSize();
  float left = anchorMin.x * parent.x, right = anchorMax.x * parent.x;
  float bottom = anchorMin.y * parent.y, top = anchorMax.y * parent.y;
  float w = (right - left) + sizeDelta.x;
  float h = (top - bottom) + sizeDelta.y;
  // The anchor reference point is the pivot-weighted point of the anchor span.
  float refX = left + (right - left) * pivot.x;
  float refY = bottom + (top - bottom) * pivot.y;
  float pivotX = refX + anchoredPosition.x;
  float pivotY = refY + anchoredPosition.y;
  // In a parent 800 wide, with anchors 0 and 1, pivot 0.5, sizeDelta -20 and no offset, w is 780,
  // the reference point is 400 and the left edge is 400 - 390 = 10.
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

// Takes the anchor span back out of the wanted size: 780 across a full span of 800 stores -20.
// anchoredPosition is untouched, so the pivot stays in place.
void RectTransform::SetSize(float width, float height) {
  Vec2 parent = ParentSize();
  sizeDelta = {width - (anchorMax.x - anchorMin.x) * parent.x, height - (anchorMax.y - anchorMin.y) * parent.y};
}

Vec2 RectTransform::offsetMin() const {
  Rect r = rect();
  Vec2 parent = ParentSize();
  return {r.x - anchorMin.x * parent.x, r.y - anchorMin.y * parent.y};
}

// An edge inside its anchor gives a negative value: a right edge at 790 with its anchor at 800
// gives -10.
Vec2 RectTransform::offsetMax() const {
  Rect r = rect();
  Vec2 parent = ParentSize();
  return {r.x + r.width - anchorMax.x * parent.x, r.y + r.height - anchorMax.y * parent.y};
}

// The inverse of offsetMin and offsetMax. With a full span of 800, min 10 and max -10 give edges
// 10 and 790, so sizeDelta is -20 and anchoredPosition is 10 + 390 - 400 = 0.
void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  Vec2 parent = ParentSize();
  float left = anchorMin.x * parent.x + min.x, bottom = anchorMin.y * parent.y + min.y;
  float right = anchorMax.x * parent.x + max.x, top = anchorMax.y * parent.y + max.y;
  float w = right - left, h = top - bottom;
  sizeDelta = {w - (anchorMax.x - anchorMin.x) * parent.x, h - (anchorMax.y - anchorMin.y) * parent.y};
  float refX = anchorMin.x * parent.x + (anchorMax.x - anchorMin.x) * parent.x * pivot.x;
  float refY = anchorMin.y * parent.y + (anchorMax.y - anchorMin.y) * parent.y * pivot.y;
  anchoredPosition = {left + w * pivot.x - refX, bottom + h * pivot.y - refY};
}

Rect RectTransform::CanvasRect() const {
  Rect local = rect();
  // Scale about this element's pivot.
  Vec3 s = object().localScale;
  float px = local.x + local.width * pivot.x, py = local.y + local.height * pivot.y;
  Rect r{px - local.width * pivot.x * s.x, py - local.height * pivot.y * s.y, local.width * s.x, local.height * s.y};
  RectTransform* parent = ParentRect();
  if (!parent) return r;
  Rect pr = parent->CanvasRect();
  Rect plocal = parent->rect();
  // The ratio of the parent's canvas size to its local size is the scale gathered from it upward.
  // A parent 200 wide drawn at 400 gives 2, so a child at 10, 50 wide, lands 20 from its left
  // edge, 100 wide. A side of zero has no ratio and counts as 1.
  float sx = plocal.width != 0 ? pr.width / plocal.width : 1, sy = plocal.height != 0 ? pr.height / plocal.height : 1;
  return {pr.x + r.x * sx, pr.y + r.y * sy, r.width * sx, r.height * sy};
}

}  // namespace engine
