/*
 * Follows each pointer through a fixed set of slots, from Down through Move to Up or Cancel. Down
 * claims a slot and notes the control under the point; Move updates hover and passes holds between
 * controls; Up presses only if the same control is still there. Hit results come from At, which
 * puts the overlay before the game's UI. Down and Move also tell the press guard what lies under
 * the pointer. Holds change only through HoldOnly, which keeps every Hold paired with a Release
 * while the control lives.
 */
#include "engine/ui/PointerInput.h"

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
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

// Hold controls can outlive this object, and their counts would stay raised without this.
PointerInput::~PointerInput() {
  for (Pointer& p : pointers_) Free(p);
}

PointerHit PointerInput::At(const UiDrawList& ui, float x, float y) const {
  PointerHit hit;
  if (overlay_) hit.overlay = overlay_->CoverAt(x, y);
  // A covered point leaves element and control null, so callers need no separate overlay check to
  // find no control.
  if (!hit.overlay.empty()) return hit;
  hit.element = ui.HitTest(x, y);
  hit.control = ui.PressTargetAt(x, y);
  return hit;
}

PointerInput::Pointer* PointerInput::Find(PointerId id) {
  for (Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

const PointerInput::Pointer* PointerInput::Find(PointerId id) const {
  for (const Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

// A move within the same control returns early, so its count does not rise with each event. A
// control that has gone away reads as null here and needs no release.
void PointerInput::HoldOnly(Pointer& p, HoldButton* next) {
  HoldButton* now = p.holding.get();
  if (now == next) return;
  if (now) now->Release();
  if (next) next->Hold();
  p.holding = next;
}

void PointerInput::Free(Pointer& p) {
  // Must come before the reset, which drops the only record of the control to release.
  HoldOnly(p, nullptr);
  p = Pointer{};
}

bool PointerInput::Down(const UiDrawList& ui, PointerId id, float x, float y) {
  Pointer* p = Find(id);
  if (p) {
    // Gives back the old hold first; otherwise the new press would count the same finger twice.
    Free(*p);
  } else {
    for (Pointer& free : pointers_)
      if (!free.down) {
        p = &free;
        break;
      }
    if (!p) return false;
  }
  p->id = id;
  p->down = true;
  p->x = x;
  p->y = y;
  latest_ = id;
  // What the finger is on is noted even when the press is ignored: it may close next.
  const PointerHit hit = At(ui, x, y);
  guard_.Remember(x, y, hit.overlay, WatchedUnder(hit));
  // While the guard blocks, the overlay is not offered the press either. The slot stays taken, so
  // later moves and the release of this pointer are swallowed too.
  if (guard_.Blocks() || (overlay_ && overlay_->Press(x, y))) {
    p->overlay = true;
    if (id == kMouse) hovered_ = nullptr;
    return true;
  }
  Component* control = hit.control;
  auto* hold = dynamic_cast<HoldButton*>(control);
  p->target = control;
  // A finger that starts on empty space or on a pedal can slide onto another pedal; one that
  // starts on a plain button cannot pick one up.
  p->slides = !control || hold;
  HoldOnly(*p, hold);
  if (id == kMouse) hovered_ = control;
  return true;
}

void PointerInput::Move(const UiDrawList& ui, PointerId id, float x, float y) {
  const PointerHit hit = At(ui, x, y);
  guard_.Remember(x, y, hit.overlay, WatchedUnder(hit));
  Pointer* p = Find(id);
  if (p && p->overlay) return;
  Component* control = hit.control;
  if (id == kMouse) hovered_ = control;
  // A pointer that is not down has already updated the guard and, for the mouse, the hover; it has
  // no slot to move.
  if (!p) return;
  p->x = x;
  p->y = y;
  if (p->slides) HoldOnly(*p, dynamic_cast<HoldButton*>(control));
}

bool PointerInput::Up(const UiDrawList& ui, PointerId id, float x, float y) {
  Pointer* p = Find(id);
  Component* control = At(ui, x, y).control;  // none where an overlay covers the point
  if (id == kMouse) hovered_ = control;
  if (!p) return false;
  // Copied out because Free clears the slot. Freeing before Press means a handler that calls back
  // in finds this pointer already up and its hold released.
  const bool overlay = p->overlay;
  Component* target = p->target.get();
  Free(*p);
  // The target stays the control first touched, so sliding from one pedal to another and lifting
  // presses neither. A target destroyed meanwhile is null and matches no control.
  if (overlay || !control || control != target) return false;
  if (auto* button = dynamic_cast<Button*>(control)) return button->Press();
  if (auto* toggle = dynamic_cast<Toggle*>(control)) return toggle->Press();
  return false;
}

bool PointerInput::Up(const UiDrawList& ui, PointerId id) {
  const Pointer* p = Find(id);
  return p && Up(ui, id, p->x, p->y);
}

void PointerInput::Cancel(PointerId id) {
  if (Pointer* p = Find(id)) Free(*p);
  if (id == kMouse) hovered_ = nullptr;
}

void PointerInput::Cancel() {
  for (Pointer& p : pointers_) Free(p);
  hovered_ = nullptr;
}

size_t PointerInput::downCount() const {
  size_t n = 0;
  for (const Pointer& p : pointers_) n += p.down ? 1 : 0;
  return n;
}

HoldButton* PointerInput::Holding(PointerId id) const {
  const Pointer* p = Find(id);
  return p ? p->holding.get() : nullptr;
}

Component* PointerInput::Target(PointerId id) const {
  const Pointer* p = Find(id);
  return p ? p->target.get() : nullptr;
}

Component* PointerInput::hovered() const { return hovered_.get(); }

// Follows the latest pointer only: once it comes up this is null, even while earlier ones are
// still down.
Component* PointerInput::held() const {
  const Pointer* p = Find(latest_);
  return p ? p->target.get() : nullptr;
}

}  // namespace engine
