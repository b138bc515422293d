#include "engine/ui/PointerInput.h"

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
// What the guard watches under the finger: the control the hit belongs to (a detail of it, such
// as a cooldown shade, may come and go), else the element hit.
Object* WatchedUnder(const PointerHit& hit) {
  if (hit.control) return &hit.control->object();
  return hit.element ? hit.element->object : nullptr;
}
}  // namespace

PointerHit PointerInput::At(const UiDrawList& ui, float x, float y) const {
  PointerHit hit;
  if (overlay_) hit.overlay = overlay_->CoverAt(x, y);
  if (!hit.overlay.empty()) return hit;
  hit.element = ui.HitTest(x, y);
  hit.control = ui.PressTargetAt(x, y);
  return hit;
}

void PointerInput::Move(const UiDrawList& ui, float x, float y) {
  PointerHit hit = At(ui, x, y);
  guard_.Remember(x, y, hit.overlay, WatchedUnder(hit));
  hovered_ = hit.control;
}

void PointerInput::Down(const UiDrawList& ui, float x, float y) {
  // What the finger is on is noted even when the press is ignored: it may close next.
  PointerHit hit = At(ui, x, y);
  guard_.Remember(x, y, hit.overlay, WatchedUnder(hit));
  if (guard_.Blocks()) {
    Cancel();
    return;
  }
  if (overlay_ && overlay_->Press(x, y)) {
    Cancel();
    return;
  }
  hovered_ = hit.control;
  held_ = hovered_;
}

bool PointerInput::Up(const UiDrawList& ui, float x, float y) {
  Component* target = At(ui, x, y).control;  // none where an overlay covers the point
  Component* held = held_.get();
  held_ = nullptr;
  hovered_ = target;
  if (!target || target != held) return false;
  if (auto* button = dynamic_cast<Button*>(target)) return button->Press();
  if (auto* toggle = dynamic_cast<Toggle*>(target)) return toggle->Press();
  return false;
}

void PointerInput::Cancel() {
  hovered_ = nullptr;
  held_ = nullptr;
}

Component* PointerInput::hovered() const { return hovered_.get(); }

Component* PointerInput::held() const { return held_.get(); }

}  // namespace engine
