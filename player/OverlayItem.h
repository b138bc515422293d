#pragma once
// OverlayItem: one shape the player's own overlays (what the Android side shows, the ad
// monitor) lay out each frame: a filled rectangle in window pixels (y up), optionally a text
// inside it and an action a press on it triggers. Plain value; the text views strings its
// overlay owns, valid until the overlay changes.
#include <string_view>

#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct OverlayItem {
  engine::Rect rect;
  engine::Color color{0, 0, 0, 0};
  std::string_view text;
  int fontPixels = 20;
  engine::Color textColor{1, 1, 1, 1};
  engine::TextAlign align = engine::TextAlign::Center;
  int action = 0;       // 0: none; otherwise the overlay's own action number
  bool blocks = false;  // presses on it do not reach the game
};

inline bool Contains(const OverlayItem& item, float x, float y) {
  const engine::Rect& r = item.rect;
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
