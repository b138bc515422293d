#pragma once
// Color: an RGBA value, each channel 0..1, as the UI elements hold it and the player draws it.
// A plain value; white and opaque by default.
namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};
}  // namespace engine
