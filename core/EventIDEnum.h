#pragma once
// EventIDEnum: the ids of the game's event bus (EventMgr). The scene switcher raises
// TransportStart, BeforeScenarioLoad and AfterScenarioLoad; the others have no raiser yet.
#include <cstddef>
#include <cstdint>

enum class EventIDEnum : int32_t {
  TransportStart = 0,
  BeforeScenarioUnLoad = 1,
  AfterScenarioUnLoad = 2,
  BeforeScenarioLoad = 3,
  AfterScenarioLoad = 4,
  InventoryOperation = 5,
  TimeYearChange = 6,
  TimeSeasonChange = 7,
  TimeMonthChange = 8,
  TimeWeekChange = 9,
  TimeDayChange = 10,
  TimeHourChange = 11,
  TimeMinuteChange = 12,
  TimeSecondChange = 13,
  TimePause = 14,
  TimeResume = 15,
};

inline constexpr size_t kEventIdCount = 16;
