#pragma once
// MenuLayout: where the menu scene's screens put their parts, shared by the start window, the
// level list, the currency bar and the economy canvas, which are drawn over one another: the
// currency bar across the top, a rail of the stamina panel, the treasure button and the unlock
// button (left in landscape; split under the bar and above the banner in portrait), the store
// buttons at the bottom right, and the centre for the screen's own content. Worked out from the
// screen's frame by the menu's builders.
#include "content/UiBuild.h"

namespace menulayout {

struct Zones {
  engine::Rect bar;           // the currency bar
  engine::Rect powerTag;      // the stamina panel's counter
  engine::Rect treasureBtn;   // the treasure button
  engine::Rect unlockBtn;     // the unlock button of the currency window
  engine::Rect storeButtons;  // the store buttons' column, bottom up
  engine::Rect centre;        // the start window's and the level list's own content
};

inline constexpr engine::Vec2 kPowerTag{250, 64};
inline constexpr engine::Vec2 kTreasureBtn{150, 150};
inline constexpr engine::Vec2 kUnlockBtn{220, uitheme::kButtonHeight};
inline constexpr engine::Vec2 kStoreButton{220, 64};
inline constexpr int kStoreButtons = 3;

inline Zones For(const uibuild::Frame& f) {
  using uitheme::kGap;
  Zones z;
  z.bar = {0, f.height - uitheme::kTopBar, f.width, uitheme::kTopBar};
  engine::Rect area = f.Safe();
  area.height -= uitheme::kTopBar;  // under the bar
  const float storeHeight = kStoreButtons * kStoreButton.y + (kStoreButtons - 1) * kGap;
  z.storeButtons = {area.x + area.width - kStoreButton.x, area.y, kStoreButton.x, storeHeight};
  z.unlockBtn = {area.x, area.y, kUnlockBtn.x, kUnlockBtn.y};
  const float top = area.y + area.height;
  z.powerTag = {area.x, top - kPowerTag.y, kPowerTag.x, kPowerTag.y};
  if (f.portrait) {
    z.treasureBtn = {area.x + area.width - kTreasureBtn.x, top - kTreasureBtn.y, kTreasureBtn.x, kTreasureBtn.y};
    const float bottom = area.y + storeHeight + kGap;
    const float ceiling = top - kTreasureBtn.y - kGap;
    z.centre = {area.x, bottom, area.width, ceiling - bottom};
  } else {
    z.treasureBtn = {area.x + (kPowerTag.x - kTreasureBtn.x) / 2, z.powerTag.y - kGap - kTreasureBtn.y, kTreasureBtn.x,
                     kTreasureBtn.y};
    const float left = area.x + kPowerTag.x + kGap;
    const float right = area.x + area.width - kStoreButton.x - kGap;
    z.centre = {left, area.y, right - left, area.height};
  }
  return z;
}

}  // namespace menulayout
