#pragma once
// LayoutCheck: looks at one frame of the game as the window lays it out and finds what keeps a
// player from reading or pressing it: controls that overlap, controls or texts under an ad (the
// Android side's banner or native card), controls under a toast, controls or texts cut by the
// screen's edge, texts that run outside their panel, texts that show through a see-through panel
// drawn over them, texts that wrap into a one-character last line, and, on the Android side's own
// screens (its cards, pages and videos), a button over one of their texts or a text outside its
// box. It uses the renderer's own rectangles (the frame's UiDrawList and the overlays' layout)
// and measures each text with the font the window draws it in. Stateless; called by the layout
// walk (tools/layout) and its tests, inside the window's GL context.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "player/NativeCardRoom.h"

class AndroidScreens;
class TextCache;

namespace engine {
class UiDrawList;
}

struct LayoutFault {
  std::string kind;    // "controls overlap", "control under an ad", ...
  std::string first;   // the element at fault: its path (and a text's text)
  std::string second;  // what it meets: another element, an ad, an edge or a panel
  std::string Describe() const { return kind + ": " + first + " and " + second; }
  bool operator==(const LayoutFault&) const = default;
};

class LayoutCheck {
 public:
  // A rectangle the Android side draws over the game, in window pixels (y up).
  struct Overlay {
    engine::Rect rect;
    std::string_view name;  // the screen it belongs to
    std::string_view text;  // drawn wrapped and centred in rect; empty: none
    int fontPixels = 0;
    bool button = false;  // a press on it does something (close, skip, back)
  };
  // Slack of the measurements, in pixels: touching edges and the font's rounding are no fault.
  static constexpr float kSlack = 1.5f;

  // What the Android side's screens draw over the game now, laid out for that window size; native:
  // where its card is kept (NativeCardRoom, asked with the side's nativeSlot()).
  static std::vector<Overlay> OverlaysOf(AndroidScreens& android, int width, int height, NativeCardPlace native = {});

  static std::vector<LayoutFault> Check(const engine::UiDrawList& ui, const std::vector<Overlay>& overlays,
                                        TextCache& texts, int width, int height);
};
