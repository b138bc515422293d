#pragma once
// NativeCardRoom: where the Android side may draw a native ad card this frame. A card is kept
// with the screen that asked for it: the topmost NativeAdSlot that came up in the frame of the
// request (a card asked for with no screen coming up, such as a loop's, is dropped). It is
// drawn inside that slot, in window pixels, while the slot's screen is in view there (the
// element the pointer would hit at the slot's centre belongs to the slot's own screen); while
// another screen lies over it (the treasure window over the pause window, a coin prompt over a
// dialog) the card waits, and it goes with the screen when the screen closes. It never moves
// to another screen. Asked by the window each frame, against its UiDrawList.
#include <optional>

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class UiDrawList;
class World;
}  // namespace engine

struct NativeCardPlace {
  engine::Handle slot;               // the slot the card is kept with; empty: there is none
  std::optional<engine::Rect> room;  // where it is drawn now; none: its screen is covered, it waits
};

// keptWith: the slot of a card already up, empty for a card not yet placed. The answer names
// no slot when keptWith is no longer active (its screen closed) or, for a new card, when no
// slot came up in this frame. Asked in the frame of the request, after the host's frame.
NativeCardPlace NativeCardRoom(const engine::World& world, const engine::UiDrawList& ui, engine::Handle keptWith = {});
// Where a card asked for by the screen now on top would be drawn: the topmost slot's room while
// its screen is in view there (the layout tests keep controls out of it).
std::optional<engine::Rect> TopNativeRoom(const engine::World& world, const engine::UiDrawList& ui);
