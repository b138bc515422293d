#pragma once
// A toast request and its two choices: where the toast is placed, and the width of its strip
// (the length does not change how long it stays). Plain values, copied by Toast.
#include <cstdint>
#include <string>

enum class ToastPos : int32_t {
  CENTER = 0,
  TOP = 1,
  TOP_LEFT = 2,
  LEFT = 3,
  BOTTOM_LEFT = 4,
  BOTTOM = 5,
  BOTTOM_RIGHT = 6,
  RIGHT = 7,
  TOP_RIGHT = 8,
};

enum class ToastLength : int32_t { LENGTH_SHORT = 2, LENGTH_LONG = 3 };

struct ToastObj {
  std::string text;
  float duration = 2;  // seconds of game time of the first, opaque rise
  ToastPos pos = ToastPos::BOTTOM;
  ToastLength length = ToastLength::LENGTH_SHORT;
};
