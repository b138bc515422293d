#pragma once
// Screen: the size of the game's screen in pixels (a setting on the desktop).
namespace engine {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
};

}  // namespace engine
