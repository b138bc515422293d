#pragma once
// time_h_m and LimitStrategy: the working-time window of the ad-limit policy (hour and minute of
// its start and end), plain data inside AdLimitPara.
#include <cstdint>

namespace Vessa::AdFrame {

struct time_h_m {
  int32_t hour = 0;
  int32_t minute = 0;
  time_h_m() = default;
  time_h_m(int32_t hour, int32_t minute) : hour(hour), minute(minute) {}
  friend bool operator==(const time_h_m&, const time_h_m&) = default;
};

struct LimitStrategy {
  time_h_m start{7, 0};
  time_h_m end{19, 0};
  friend bool operator==(const LimitStrategy&, const LimitStrategy&) = default;
};

}  // namespace Vessa::AdFrame
