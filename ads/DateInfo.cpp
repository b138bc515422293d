/*
 * Formats the given date as zero-padded text: year 2024, month 3, day 5 gives "2024-03-05".
 */
#include "ads/DateInfo.h"

#include <cstdio>

namespace Vessa::AdFrame {

void DateInfo::SetDateFromString(const SerializableDateTime& from) {
  engine::DateTime d = from.ToDateTime();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  dateTime = text;
}

}  // namespace Vessa::AdFrame
