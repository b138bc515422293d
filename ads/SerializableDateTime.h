#pragma once
// SerializableDateTime: a calendar date and time of day without zone, read as the device's local
// time; plain data inside the configuration records (release moments, special dates).
#include <cstdint>

#include "engine/LocalClock.h"

namespace Vessa::AdFrame {

struct SerializableDateTime {
  int32_t year = 2024, month = 1, day = 1, hour = 7, minute = 0, second = 0;

  SerializableDateTime() = default;
  explicit SerializableDateTime(const engine::DateTime& local)
      : year(local.year),
        month(local.month),
        day(local.day),
        hour(local.hour),
        minute(local.minute),
        second(local.second) {}
  SerializableDateTime(int32_t year, int32_t month, int32_t day)
      : year(year), month(month), day(day), hour(0), minute(0), second(0) {}
  SerializableDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
      : year(year), month(month), day(day), hour(hour), minute(minute), second(second) {}

  // Only meaningful for a real calendar date-time; the asset loader rejects any other.
  engine::DateTime ToDateTime() const { return {year, month, day, hour, minute, second}; }
  bool IsValid() const { return engine::DateTime::IsValid(year, month, day, hour, minute, second); }

  friend bool operator==(const SerializableDateTime&, const SerializableDateTime&) = default;
};

}  // namespace Vessa::AdFrame
