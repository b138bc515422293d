#pragma once
// LocalClock: the local wall clock, with day of week and time-zone conversion. By default it
// reads the system clock; Set() fixes it to a local date-time, after which it runs on with the
// frames (Advance), so tests and scripts get the same answers every run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
  // 0 Sunday .. 6 Saturday
  int DayOfWeek() const;
  // Seconds since 1970-01-01 00:00:00 of this date-time read as UTC (no zone applied).
  int64_t ToEpochSeconds() const;
  static DateTime FromEpochSeconds(int64_t seconds);
  // "YYYY-MM-DDTHH:MM:SS" (or a space instead of the T); nullopt unless a real calendar date-time.
  static std::optional<DateTime> Parse(std::string_view text);
  static bool IsValid(int year, int month, int day, int hour, int minute, int second);
  std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
};

class LocalClock {
 public:
  // Unix time in seconds (UTC), with fractions.
  double UnixSeconds() const;
  int64_t UnixSecondsWhole() const;
  DateTime Now() const;                                           // local date-time
  int UtcOffsetSeconds() const;                                   // local zone's offset east of UTC
  DateTime ToZone(int64_t unixSeconds, int offsetSeconds) const;  // any zone, e.g. +8 h

  void Set(const DateTime& local);       // from now on manual, running with Advance
  void SetUtcOffset(int offsetSeconds);  // overrides the system's zone
  void UseSystemClock();
  bool manual() const { return manual_; }
  void Advance(double seconds) {
    if (manual_) manualUnix_ += seconds;
  }

 private:
  bool manual_ = false;
  double manualUnix_ = 0;
  std::optional<int> offset_;
};

}  // namespace engine
