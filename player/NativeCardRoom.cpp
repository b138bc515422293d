#include "player/NativeCardRoom.h"

#include "ads/placement/NativeAdSlot.h"
#include "engine/Object.h"
#include "engine/ui/UiDrawList.h"

namespace {
bool Within(const engine::Object* object, const engine::Object& ancestor) {
  for (; object; object = object->parent())
    if (object == &ancestor) return true;
  return false;
}
}  // namespace

std::optional<engine::Rect> NativeCardRoom(const engine::World& world, const engine::UiDrawList& ui) {
  const auto slots = Vessa::AdFrame::NativeAdSlot::InDrawOrder(world);
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    std::optional<engine::Rect> room = (*it)->ScreenPixels();
    if (!room || room->width <= 0 || room->height <= 0) continue;
    const engine::UiElement* top = ui.HitTest(room->x + room->width / 2, room->y + room->height / 2);
    if (top && Within(top->object, (*it)->Owner())) return room;
    return std::nullopt;  // the topmost slot is covered: the card waits rather than go elsewhere
  }
  return std::nullopt;
}
