#pragma once
// AdRoom: where the Android side shows the ads it draws over the game, and the room the game's
// screens leave for them. The banner is a strip across the bottom of the screen, its height
// BannerStripPixels; every screen keeps kBannerRoomUnits of its canvas free at the bottom, which
// holds the strip on every phone shape the game ships for. A native card is drawn only inside a
// NativeAdSlot that a screen leaves for it; the interstitial and the rewarded video cover the
// whole screen and are closed by the player. Read by the screens' builders and by the desktop
// player's drawing of the Android side.
#include <algorithm>

namespace Vessa::AdFrame {

// Canvas units kept free at the bottom of every screen for the banner strip.
inline constexpr float kBannerRoomUnits = 80;

// The banner strip's height in screen pixels: 8 % of the short side, at most 110 pixels.
inline float BannerStripPixels(int width, int height) {
  return std::min(0.08f * static_cast<float>(std::min(width, height)), 110.0f);
}

}  // namespace Vessa::AdFrame
