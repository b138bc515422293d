/*
 * Copies the ad-limit parameters of the record in use into shared state and answers from it
 * whether ads are withheld. The release and working-time rules compare those values with the local
 * clock on each query. The region rule reads two flags that a routine sets once the IP-location
 * reply has arrived, so some caller has to start that lookup first. The combined check at the end
 * runs the three rules in turn and leaves the refusing one's name for the trace.
 */
#include "ads/AdLimit.h"

#include "ads/AdConfigAssets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace Vessa::AdFrame {

void AdLimit::OnInit(std::shared_ptr<const AdParamScriptObject> param,
                     std::shared_ptr<const SelectedDatesScriptObject> selectedParam) {
  selectedDatesSO = std::move(selectedParam);
  // With no configuration the shared parameters keep the values they had.
  if (param) GetParamData(*param);
}

void AdLimit::GetParamData(const AdParamScriptObject& param) {
  const AdParam& record = param.GetAdParam();
  engine::Log::Info(AdConfigAssets::ToJsonText(record));
  const AdLimitPara& p = record.AdLimitPara;
  BlackWhiteOpen = p.BlackWhiteOpen;
  HasTreasure = p.HasTreasure;
  LimitLocationOpen = p.LimitLocationOpen;
  limitLocaltionType = p.LimitLocationType;
  LimitWorkingTimeOpen = p.LimitWorkingTimeOpen;
  limitTime = p.limitTime.ToDateTime();
  limitTime_treasure = p.limitTime_treasure.ToDateTime();
  // The asset is read-only for the whole run, so a copy reads the same as the record's own objects.
  limit_start = p.limitStrategy.start;
  limit_end = p.limitStrategy.end;
}

int64_t AdLimit::ToUnixEpochDate(const engine::DateTime& local) {
  // The same current offset is subtracted from both sides of a release comparison, so it cancels
  // out and the comparison is one of wall-clock times. At UTC+8 (28800 s), 19:00 local becomes
  // 11:00 UTC.
  return local.ToEpochSeconds() - engine::host().localClock.UtcOffsetSeconds();
}

bool AdLimit::IsLimitTime() {
  int64_t now = ToUnixEpochDate(engine::host().localClock.Now());
  if (now < ToUnixEpochDate(limitTime)) {
    engine::Log::Info("Vessa_AD_Frame - NormalDate");
    return true;
  }
  return false;
}

bool AdLimit::IsLimitOver_treasure() {
  int64_t now = ToUnixEpochDate(engine::host().localClock.Now());
  if (now < ToUnixEpochDate(limitTime_treasure)) {
    engine::Log::Info("Vessa_AD_Frame - NormalDate");
    return true;
  }
  return false;
}

bool AdLimit::IsWorkingDay() {
  int day = engine::host().localClock.Now().DayOfWeek();  // 0 Sunday .. 6 Saturday
  return day >= 1 && day <= 5;
}

bool AdLimit::IsWorkingHour() {
  engine::DateTime now = engine::host().localClock.Now();
  // The window opens at the full start hour; the start minute is not consulted.
  if (now.hour < limit_start.hour) return false;
  if (now.hour < limit_end.hour) return true;
  // The end minute is included. With 9:30 to 18:30 the window runs from 9:00 to 18:30:59, and
  // 18:31 is outside. The window must lie within one day: 22:00 to 6:00 matches no hour.
  if (now.hour == limit_end.hour) return now.minute <= limit_end.minute;
  return false;
}

bool AdLimit::IsWorkingTime() {
  if (LimitWorkingTimeOpen && IsWorkingHour() && IsWorkingDay()) {
    engine::Log::Info("Vessa_AD_Frame - Time");
    return true;
  }
  return false;
}

bool AdLimit::IsLimitLocation() {
  if (!LimitLocationOpen) return false;
  if (isLimitLocation) engine::Log::Info("Vessa_AD_Frame - Pos");
  if (isAdInit) return isLimitLocation;
  // Also logged while the reply is still pending, not only after a failure.
  engine::Log::Info("广告初始化失败");
  return true;
}

bool AdLimit::CheckLimitLocalition() {
  if (!LimitLocationOpen) return false;
  // Without a host the lookup stays unanswered, as a failed one does.
  if (!isAdInit && !isLimitLocation && engine::Settings::ServiceConfigured("ipLocation", "the IP-location service"))
    StartRoutine(GetLocationAndCheckLimit(engine::host().http.GetService("ipLocation", true, "getIp")));
  // The flag as it stands now: false while a lookup is in flight, although IsLimitLocation already
  // withholds then.
  return isLimitLocation;
}

engine::Routine AdLimit::GetLocationAndCheckLimit(std::shared_ptr<engine::HttpRequest> request) {
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success) {
    engine::Log::Error(request->error);
    // Both flags stay unset, so a later CheckLimitLocalition can ask again.
    co_return;
  }
  // Set before the search, so a reply naming no listed region still counts as an answer and lifts
  // the rule.
  isAdInit = true;
  auto list = limitLocationDict.find(limitLocaltionType);
  if (list == limitLocationDict.end()) co_return;  // no list for this type: no listed region
  for (const std::string& name : list->second) {
    // Plain substring search in the raw reply: the entry 广东省 matches when the province is named,
    // whatever the city.
    if (request->body.find(name) != std::string::npos) {
      isLimitLocation = true;
      break;
    }
  }
}

bool AdLimit::ReleasedOutsideWorkAndRegion() {
  if (IsLimitTime()) return Refuse("IsLimitTime");
  if (IsWorkingTime()) return Refuse("IsWorkingTime");
  if (IsLimitLocation()) return Refuse("IsLimitLocation");
  return true;
}

void AdLimit::ResetSharedForTests() {
  // These values repeat the header's initialisers, so a new shared static needs its line here too.
  isAdInit = false;
  isLimitLocation = false;
  BlackWhiteOpen = true;
  HasTreasure = false;
  LimitLocationOpen = false;
  LimitWorkingTimeOpen = false;
  limitTime = {};
  limitTime_treasure = {};
  limit_start = {};
  limit_end = {};
  limitLocaltionType = AdLocal::少量地区屏蔽;
  selectedDatesSO.reset();
}

}  // namespace Vessa::AdFrame
