#pragma once
// NativeCardRoom: where the Android side may draw a native ad card this frame: the topmost
// NativeAdSlot of the game whose screen is in view at the slot (the element the pointer would hit
// at the slot's centre belongs to the slot's own screen), in window pixels. None when no screen
// leaves room, or when another screen (the treasure window over the pause window, say) lies
// over the slot: the card then waits. Asked by the window each frame, against its UiDrawList.
#include <optional>

#include "engine/ui/RectTransform.h"

namespace engine {
class UiDrawList;
class World;
}  // namespace engine

std::optional<engine::Rect> NativeCardRoom(const engine::World& world, const engine::UiDrawList& ui);
