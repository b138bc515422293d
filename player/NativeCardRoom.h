#pragma once
// NativeCardRoom: where the Android side may draw a native ad card this frame. A card is kept
// with the screen that asked for it: the topmost NativeAdSlot that came up with the request, in
// its frame or after it (a card asked for with no screen coming up, such as a loop's, is
// dropped). It is
// drawn inside that slot, in window pixels, while the slot's screen is in view there (the
// element the pointer would hit at the slot's centre belongs to the slot's own screen); while
// another screen lies over it (the treasure window over the pause window, a coin prompt over a
// dialog) the card waits, and it goes with the screen when the screen closes. It never moves
// to another screen. Asked by the window each frame, against its UiDrawList.
#include <optional>

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"

class AndroidScreens;

namespace engine {
class UiDrawList;
class World;
}  // namespace engine

struct NativeCardPlace {
  engine::Handle slot;               // the slot the card is kept with; empty: there is none
  std::optional<engine::Rect> room;  // where it is drawn now; none: its screen is covered, it waits
};

// For the card the Android screens show (their nativeSlot() and nativeAskedOnFrame()). The
// answer names no slot when the card's slot is no longer active (its screen closed) or, for a
// card not yet placed, when no slot came up with it. Asked each frame after the host's frame.
NativeCardPlace NativeCardRoom(const engine::World& world, const engine::UiDrawList& ui, const AndroidScreens& android);

// Where a card asked for by the screen now on top would be drawn: the topmost slot's room while
// its screen is in view there (the layout tests keep controls out of it).
std::optional<engine::Rect> TopNativeRoom(const engine::World& world, const engine::UiDrawList& ui);
