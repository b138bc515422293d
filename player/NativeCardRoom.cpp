/*
 * Chooses the slot a native card belongs to and the rectangle it may take this frame. Both entry
 * points choose from the slots in draw order and pass the choice to one visibility test, so
 * NativeCardRoom can name a slot whose room is empty. Nothing is remembered here between calls.
 */
#include "player/NativeCardRoom.h"

#include "adplacement/NativeAdSlot.h"
#include "engine/Object.h"
#include "engine/ui/UiDrawList.h"
#include "player/AndroidScreens.h"

namespace {
// The walk starts at the object itself, so a hit on the slot's owner counts; a null object gives
// false.
bool Within(const engine::Object* object, const engine::Object& ancestor) {
  for (; object; object = object->parent())
    if (object == &ancestor) return true;
  return false;
}

// Where the slot lies when its screen is in view at its centre.
std::optional<engine::Rect> InView(const Vessa::AdFrame::NativeAdSlot& slot, const engine::UiDrawList& ui) {
  std::optional<engine::Rect> room = slot.ScreenPixels();
  if (!room || room->width <= 0 || room->height <= 0) return std::nullopt;
  // Only the centre is probed: x 100 and width 300 give x 250.
  const engine::UiElement* top = ui.HitTest(room->x + room->width / 2, room->y + room->height / 2);
  if (!top || !Within(top->object, slot.Owner())) return std::nullopt;
  return room;
}
}  // namespace

NativeCardPlace NativeCardRoom(const engine::World& world, const engine::UiDrawList& ui,
                               const AndroidScreens& android) {
  if (!android.nativeShown()) return {};
  const auto slots = Vessa::AdFrame::NativeAdSlot::InDrawOrder(world);
  const engine::Handle keptWith = android.nativeSlot();
  if (keptWith.index == 0) {  // a new card: the screen that came up with its request, if any
    // Walks from the topmost slot down, so the topmost of several that came up since the request
    // wins.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if ((*it)->cameUpOnFrame() >= android.nativeAskedOnFrame()) return {(*it)->handle(), InView(**it, ui)};
    return {};
  }
  for (const Vessa::AdFrame::NativeAdSlot* slot : slots)
    if (slot->handle() == keptWith) return {keptWith, InView(*slot, ui)};
  return {};
}

std::optional<engine::Rect> TopNativeRoom(const engine::World& world, const engine::UiDrawList& ui) {
  const auto slots = Vessa::AdFrame::NativeAdSlot::InDrawOrder(world);
  if (slots.empty()) return std::nullopt;
  return InView(*slots.back(), ui);
}
