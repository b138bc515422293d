/*
 * Keeps weak references to the hovered and held controls, looks up the target afresh at each
 * pointer event, and presses only when Up finds the control Down held.
 */
#include "player/PointerInput.h"

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "player/UiDrawList.h"

void PointerInput::Move(const UiDrawList& ui, float x, float y) { hovered_ = ui.PressTargetAt(x, y); }

void PointerInput::Down(const UiDrawList& ui, float x, float y) {
  hovered_ = ui.PressTargetAt(x, y);
  held_ = hovered_;
}

bool PointerInput::Up(const UiDrawList& ui, float x, float y) {
  engine::Component* target = ui.PressTargetAt(x, y);
  engine::Component* held = held_.get();
  // The hold ends on every release, and before Press runs. A control destroyed meanwhile reads as
  // null and cannot match a live target.
  held_ = nullptr;
  hovered_ = target;
  if (!target || target != held) return false;
  if (auto* button = dynamic_cast<engine::Button*>(target)) return button->Press();
  if (auto* toggle = dynamic_cast<engine::Toggle*>(target)) return toggle->Press();
  return false;
}

void PointerInput::Cancel() {
  hovered_ = nullptr;
  held_ = nullptr;
}

engine::Component* PointerInput::hovered() const { return hovered_.get(); }

engine::Component* PointerInput::held() const { return held_.get(); }
