#pragma once
// DateInfo: one special date of the asset "特殊屏蔽SO", with its "yyyy-MM-dd" text and its tag.
#include <cstdint>
#include <string>

#include "ads/SerializableDateTime.h"

namespace Vessa::AdFrame {

struct DateInfo {
  SerializableDateTime date;
  std::string dateTime;  // "yyyy-MM-dd" of date, kept with the asset
  int32_t type = 0;

  void SetDateFromString(const SerializableDateTime& from);
  const std::string& GetDateString() const { return dateTime; }
  friend bool operator==(const DateInfo&, const DateInfo&) = default;
};

}  // namespace Vessa::AdFrame
