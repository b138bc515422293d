#pragma once
// Screen: the size of the game's screen in pixels (a setting on the desktop), and the reference
// every game canvas lays out for: 1280 x 720 in landscape, turned to 720 x 1280 in portrait. The
// reference is also the desktop's screen until the settings say otherwise.
#include "engine/Math.h"

namespace engine {

struct Screen {
  static constexpr Vec2 kReference{1280, 720};
  static constexpr Vec2 kReferencePortrait{kReference.y, kReference.x};
  // The reference for a screen of that shape: portrait when it is taller than wide (a square is landscape).
  static constexpr Vec2 ReferenceFor(int screenWidth, int screenHeight) {
    return screenWidth < screenHeight ? kReferencePortrait : kReference;
  }
  static constexpr Vec2 ReferenceFor(bool portrait) { return portrait ? kReferencePortrait : kReference; }

  static inline int width = static_cast<int>(kReference.x);
  static inline int height = static_cast<int>(kReference.y);
  // Back to the reference size (a test's fixture, between runs of one process).
  static void Reset() {
    width = static_cast<int>(kReference.x);
    height = static_cast<int>(kReference.y);
  }
};

}  // namespace engine
