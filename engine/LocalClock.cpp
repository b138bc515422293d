/*
 * Converts between calendar date-times and seconds since 1970, and answers what the local time is.
 * Dates become day counts and back by integer arithmetic, with no zone applied. LocalClock takes
 * UTC seconds from the system or from its manual value, adds the zone offset and lets DateTime
 * split the sum into fields.
 */
#include "engine/LocalClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year. 1970-01-01 becomes
  // year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
  // The month must be checked before DaysInMonth, which uses it as an array index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int64_t DateTime::ToEpochSeconds() const {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromEpochSeconds(int64_t s) {
  // Rounds down for negative times too, keeping rem within 0 to 86399: -1 gives day -1 and rem
  // 86399, which is 1969-12-31 23:59:59.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rem = s - days * 86400;
  // civil_from_days
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Leap days are taken out before dividing by 365, so the era's last day, 146096, stays in year
  // 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March as 0. For doy 306 it is 10, which gives day 1 and month 1,
  // and the year then goes up by one.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime dt;
  dt.year = static_cast<int>(y + (m <= 2));
  dt.month = static_cast<int>(m);
  dt.day = static_cast<int>(d);
  dt.hour = static_cast<int>(rem / 3600);
  dt.minute = static_cast<int>(rem % 3600 / 60);
  dt.second = static_cast<int>(rem % 60);
  return dt;
}

int DateTime::DayOfWeek() const {
  int64_t days = DaysFromCivil(year, month, day);
  int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
  // The remainder is negative for earlier dates: day -5 gives -1, which becomes 6, a Saturday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // The exact length keeps every fixed position read below in range.
  if (text.size() != 19) return std::nullopt;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  DateTime dt;
  if (!digits(0, 4, dt.year) || text[4] != '-' || !digits(5, 2, dt.month) || text[7] != '-' || !digits(8, 2, dt.day) ||
      (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, dt.hour) || text[13] != ':' || !digits(14, 2, dt.minute) ||
      text[16] != ':' || !digits(17, 2, dt.second))
    return std::nullopt;
  if (!IsValid(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second)) return std::nullopt;
  return dt;
}

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

double LocalClock::UnixSeconds() const {
  if (manual_) return manualUnix_;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t LocalClock::UnixSecondsWhole() const {
  double s = UnixSeconds();
  return static_cast<int64_t>(s < 0 ? s - 1 : s);
}

int LocalClock::UtcOffsetSeconds() const {
  if (offset_) return *offset_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff);
}

DateTime LocalClock::Now() const { return ToZone(UnixSecondsWhole(), UtcOffsetSeconds()); }

DateTime LocalClock::ToZone(int64_t unixSeconds, int offsetSeconds) const {
  return DateTime::FromEpochSeconds(unixSeconds + offsetSeconds);
}

void LocalClock::Set(const DateTime& local) {
  int offset = UtcOffsetSeconds();
  manual_ = true;
  // The offset is taken off here and added back by Now, which returns the date that was set while
  // the offset stays the same.
  manualUnix_ = static_cast<double>(local.ToEpochSeconds() - offset);
}

void LocalClock::SetUtcOffset(int offsetSeconds) { offset_ = offsetSeconds; }

// An offset given to SetUtcOffset stays in force.
void LocalClock::UseSystemClock() { manual_ = false; }

}  // namespace engine
