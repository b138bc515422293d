#pragma once
// NativeAdSlot: the room a screen leaves for the Android side's native ad card, a layout rectangle
// with nothing of the game's own in it. The side draws a card that is up inside the topmost slot
// whose screen is in view (nothing of another screen drawn over it), the way a vendor SDK is given
// the container of a template ad. A card is kept with the slot that came up with its request
// (the screen that asked); while that screen is covered the card waits, and it goes with the
// screen. Placed by the builders on the pause window, the prompt dialogs and the stamina offer;
// lives with its object.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class World;
}

namespace Vessa::AdFrame {

class NativeAdSlot : public engine::Component {
 public:
  // Where the slot lies, in screen pixels from the bottom-left; nullopt outside a canvas.
  std::optional<engine::Rect> ScreenPixels() const;
  // The screen the slot belongs to: its object's parent (the slot itself when it has none).
  engine::Object& Owner() const;
  // The host's frame count when the slot last became active (its screen came up), so that a card
  // asked for in that frame, or just before, goes with that screen.
  uint64_t cameUpOnFrame() const { return cameUpOnFrame_; }

  // Every active slot, the last drawn last (canvases by sorting order, then hierarchy order).
  static std::vector<NativeAdSlot*> InDrawOrder(const engine::World& world);

 protected:
  void OnActivate() override;

 private:
  uint64_t cameUpOnFrame_ = 0;
};

}  // namespace Vessa::AdFrame
