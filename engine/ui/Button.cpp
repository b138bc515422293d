/*
 * Decides whether a button or toggle takes a press and runs its handlers. Both Press methods ask
 * pressable first, then raise one counter shared by the two classes before any handler runs.
 */
#include "engine/ui/Button.h"

#include "engine/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// The walk starts at the object itself, so a group on the control counts too.
bool GroupsAllowInput(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>())
      if (!g->interactable) return false;
  return true;
}
}  // namespace

bool Button::pressable() const { return interactable && isActiveAndEnabled() && GroupsAllowInput(object()); }

bool Button::Press() {
  if (!pressable()) return false;
  ++presses_;
  // Walk a copy: a handler may attach more handlers or destroy this button.
  auto handlers = onClick_;
  for (auto& h : handlers)
    if (h) h();
  return true;
}

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  // Stored before the handlers run, so a handler that reads isOn sees the new value, and one that
  // sets that value again returns at once.
  isOn_ = on;
  auto handlers = onValueChanged_;
  for (auto& h : handlers)
    if (h) h(on);
}

bool Toggle::pressable() const { return interactable && isActiveAndEnabled() && GroupsAllowInput(object()); }

bool Toggle::Press() {
  if (!pressable()) return false;
  ++Button::presses_;
  SetIsOn(!isOn_);
  return true;
}

}  // namespace engine
