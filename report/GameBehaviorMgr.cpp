/*
 * Counts player events, keeps the counts in the preference store and sends chosen ones to a
 * server. OnCreate runs Init, which restores the identifier and counters and then settles whether
 * this is a buy user, from a stored answer or through CheckPackageConfig. A yes leads to IndexRes,
 * which starts the play clock and the activation report. Events come from three AdMgr
 * subscriptions or from LevelComplete; their handlers count and save whatever isBuyUser says, and
 * ReportAction decides at the end whether a request goes out.
 */
#include "report/GameBehaviorMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ads/AdMgr.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ParseJson.h"
#include "engine/Settings.h"
#include "engine/WeakCall.h"

namespace {
constexpr std::string_view kAttributionService = "attribution";
constexpr std::string_view kAttributionServer = "the attribution server";
constexpr std::array<int, 7> kScreenMilestones{4, 6, 8, 10, 14, 18, 22};
constexpr std::array<int, 6> kReportedLevels{1, 2, 4, 6, 8, 10};
// Compared with the stored seconds before they are incremented, hence one less than a whole
// minute: 59 stands for 60.
constexpr std::array<int, 7> kTimeMilestones{59, 299, 599, 899, 1199, 1499, 1799};

template <class Array>
bool Contains(const Array& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

engine::PreferenceStore& Prefs() { return *engine::host().prefs; }

void Store(std::string_view key, int value) {
  Prefs().SetInt(key, value);
  Prefs().Flush();
}
}  // namespace

std::string GameBehaviorMgr::BehaviorData::ToJson() const {
  // The ordered type keeps insertion order; nlohmann's plain json would sort the members by name.
  nlohmann::ordered_json j;
  j["level_num"] = level_num;
  j["video_num"] = video_num;
  j["screen_num"] = screen_num;
  j["click_num"] = click_num;
  return j.dump();
}

std::optional<GameBehaviorMgr::BehaviorData> GameBehaviorMgr::BehaviorData::FromJson(std::string_view text) {
  auto j = engine::ParseJson(text);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto read = [&j](const char* key) -> int32_t {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    // Unsigned values are tested as uint64_t first: read as int64_t, 18446744073709551615 would
    // turn into -1 and pass the range check below.
    if (it->is_number_unsigned()) {
      auto v = it->get<uint64_t>();
      return v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
    }
    auto v = it->get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
  };
  BehaviorData data;
  data.level_num = read("level_num");
  data.video_num = read("video_num");
  data.screen_num = read("screen_num");
  data.click_num = read("click_num");
  return data;
}

void GameBehaviorMgr::OnCreate() {
  if (instance_ && instance_.get() != this) {
    world().Destroy(&object());
    return;
  }
  // Set before Init, so a second component created later finds it and removes itself above.
  instance_ = this;
  world().MarkPersistent(&object());
  Init();
}

void GameBehaviorMgr::OnDestroy() {
  // A duplicate that OnCreate rejected never ran Init and holds no subscriptions, so it must not
  // unsubscribe with its zero-filled ids.
  if (instance_.get() != this) return;
  using Vessa::AdFrame::AdMgr;
  AdMgr::OnRewardFinish.Unsubscribe(subscriptions_[0]);
  AdMgr::OnNativeShow.Unsubscribe(subscriptions_[1]);
  AdMgr::OnNativeClick.Unsubscribe(subscriptions_[2]);
}

void GameBehaviorMgr::OnInit() {
  // Instance() is dereferenced directly, so AdMgr has to exist before this component is created.
  adParamScriptObject = Vessa::AdFrame::AdMgr::Instance()->adParamSO;
  if (!adParamScriptObject) return;  // no configuration: the defaults stand
  const auto& param = adParamScriptObject->GetAdParam();
  packageName = param.PuryingPackName;
  appId = param.PuryingAppID;
}

// The order matters: OnInit sets the package name and app id that the queries carry, InitUUID the
// identifier, and LoadBehaviorData the counters that the ad handlers go on from. Subscribing comes
// last, so no ad event is counted on top of unloaded values.
void GameBehaviorMgr::Init() {
  using Backing = engine::PreferenceStore::Backing;
  const Backing backing = Prefs().backing();
  withheld_ = backing == Backing::ReadOnly || backing == Backing::Unsaved;
  if (withheld_) engine::Log::Warning("[GameBehavior] The preference store cannot save: nothing is reported this run");
  OnInit();
  InitUUID();
  LoadBehaviorData();
  CheckIsBuyUser();
  using Vessa::AdFrame::AdMgr;
  subscriptions_[0] = AdMgr::OnRewardFinish.Subscribe(engine::WeakCall(this, &GameBehaviorMgr::VideoComplete));
  subscriptions_[1] = AdMgr::OnNativeShow.Subscribe(engine::WeakCall(this, &GameBehaviorMgr::AdShow));
  subscriptions_[2] = AdMgr::OnNativeClick.Subscribe(engine::WeakCall(this, &GameBehaviorMgr::AdClick));
}

std::string GameBehaviorMgr::GenerateUUID() {
  auto& random = engine::host().random;
  std::string id(UUID_LENGTH, '0');
  for (char& c : id) c = CHARS[static_cast<size_t>(random.Range(0, static_cast<int>(CHARS.size())))];
  return id;
}

void GameBehaviorMgr::InitUUID() {
  userUUID = Prefs().GetString(UUID_KEY, "");
  if (userUUID.empty()) {
    userUUID = GenerateUUID();
    // Stored as soon as it is made, so later starts load the same identifier instead of making
    // another.
    Prefs().SetString(UUID_KEY, userUUID);
    Prefs().Flush();
    engine::Log::Info("[GameBehavior] Generated new UUID: " + userUUID);
  } else {
    engine::Log::Info("[GameBehavior] Loaded existing UUID: " + userUUID);
  }
}

void GameBehaviorMgr::LoadBehaviorData() {
  std::string stored = Prefs().GetString(BEHAVIOR_DATA_KEY, "");
  if (!stored.empty()) {
    if (auto parsed = BehaviorData::FromJson(stored)) {
      behaviorData = *parsed;
    } else {
      // Only this reporter writes the record: a broken one is started afresh rather than kept.
      engine::Log::Error("[GameBehavior] Stored behavior data is not valid JSON, counters start from 0");
      behaviorData = BehaviorData{};
    }
  }
  // Written back even when nothing was loaded, so a first start leaves a record of zeros and a
  // broken one is replaced.
  SaveBehaviorData();
}

void GameBehaviorMgr::SaveBehaviorData() {
  Prefs().SetString(BEHAVIOR_DATA_KEY, behaviorData.ToJson());
  Prefs().Flush();
}

void GameBehaviorMgr::CheckIsBuyUser() {
  // 1 is a stored yes and 2 a stored no; -1, the default for a missing key, means no answer yet
  // and leads to the request. A stored no skips IndexRes, so no clock starts.
  switch (Prefs().GetInt(IS_MAILAING_KEY, -1)) {
    case 2: isBuyUser = false; break;
    case 1:
      isBuyUser = true;
      IndexRes();
      break;
    default:
      // An answer that cannot be stored would be asked for again at every start.
      if (!withheld_) StartRoutine(CheckPackageConfig());
      break;
  }
}

std::string GameBehaviorMgr::CheckQuery() const { return std::string(baseUrlPath) + "?pkg=" + packageName; }

std::string GameBehaviorMgr::ReportQuery(std::string_view action) const {
  return std::string(actionUrlPath) + "?pkg=" + packageName + "&imei=" + userUUID + "&oaid=" + userUUID +
         "&action=" + std::string(action) + "&APPID=" + appId;
}

// Settles isBuyUser once and stores the answer when there is one to keep. isBuyUser must be set
// before IndexRes, which reads it to decide whether to start the clock.
engine::Routine GameBehaviorMgr::CheckPackageConfig() {
  // Without a host nothing is stored: the question stays open for a run that has one.
  if (!engine::Settings::ServiceConfigured(kAttributionService, kAttributionServer)) {
    isBuyUser = false;
    IndexRes();
    co_return;
  }
  auto request = engine::host().http.GetService(kAttributionService, true, CheckQuery());
  engine::Log::Info("[GameBehavior] Checking package config: " + request->url);
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success) {
    engine::Log::Error("[GameBehavior] Package config check failed: " + request->error);
    isBuyUser = false;
    if (request->resourceError) {
      // The process ran short (file descriptors, memory): the server was never asked.
      engine::Log::Error(
          "[GameBehavior] The check could not be made for want of system resources; nothing is stored, it "
          "is made again at the next start");
    } else {
      // Other request failures count as a no and are stored, so the next start takes case 2 in
      // CheckIsBuyUser and does not ask again.
      Store(IS_MAILAING_KEY, 2);
    }
  } else {
    engine::Log::Info("[GameBehavior] Package config response: " + request->body);
    auto reply = engine::ParseJson(request->body);
    if (reply.is_discarded() || !reply.is_object()) {
      // Unreadable answer: nothing stored, asked again at the next start.
      engine::Log::Error("[GameBehavior] Package config response is not a JSON object");
      isBuyUser = false;
      co_return;
    }
    JsonResponse response;
    if (auto it = reply.find("code"); it != reply.end() && it->is_number_integer()) {
      auto code = it->get<int64_t>();
      // The range check comes before the narrowing: 4294967297 cast straight to 32 bits would
      // become 1 and pass for a yes. Out of range, missing or non-integer codes end as 0, a no.
      response.code = code >= INT32_MIN && code <= INT32_MAX ? static_cast<int32_t>(code) : 0;
    }
    isBuyUser = response.code == 1;
    Store(IS_MAILAING_KEY, isBuyUser ? 1 : 2);
  }
  IndexRes();
}

void GameBehaviorMgr::IndexRes() {
  // Reads the record again, since ad events may have been counted and saved while the check was
  // waiting for its reply.
  LoadBehaviorData();
  engine::Log::Info(std::string("[GameBehavior] IsBuyUser: ") + (isBuyUser ? "True" : "False"));
  if (!isBuyUser) return;
  StartRoutine(GameTimeCounter());
  UserActiveReport();
}

void GameBehaviorMgr::UserActiveReport() {
  if (Prefs().GetInt(ACTIVE_KEY, 0) == 1) return;
  Report("active");
  // The flag is set once the report has been started, without waiting for its outcome, and keeps
  // later starts from sending it again.
  Store(ACTIVE_KEY, 1);
}

// Counts seconds of play across runs, saving each one. With 299 stored, it writes 300 and reports
// time5; the last milestone, 1799, gives time30. The routine ends once the new count passes 1810,
// and a later start then adds one more and ends at once.
engine::Routine GameBehaviorMgr::GameTimeCounter() {
  for (;;) {
    int t = Prefs().GetInt(GAME_TIME_KEY, 0);
    Store(GAME_TIME_KEY, t + 1);
    if (Contains(kTimeMilestones, t))
      Report("time" + std::to_string((t + 1) / 60));
    else if (t + 1 > 1810)
      co_return;
    co_await engine::WaitSeconds(1);
  }
}

// The cap is on completions, not on the level number: after ten of them, replays included, this
// returns early and reports nothing more. Which report is sent depends on levelNumber alone, so
// finishing level 2 sends L2 whatever the counter says.
void GameBehaviorMgr::LevelComplete(int levelNumber) {
  if (behaviorData.level_num > 9) return;
  ++behaviorData.level_num;
  SaveBehaviorData();
  if (Contains(kReportedLevels, levelNumber)) Report(std::string("L").append(std::to_string(levelNumber)));
}

void GameBehaviorMgr::VideoComplete() {
  if (behaviorData.video_num > 4) return;
  ++behaviorData.video_num;
  SaveBehaviorData();
  // Sends show1 to show5; from the sixth video on, the check above returns first.
  Report("show" + std::to_string(behaviorData.video_num));
}

void GameBehaviorMgr::AdShow() {
  // Counting stops at 22, the last entry of kScreenMilestones; a higher milestone there would need
  // this limit raised too.
  if (behaviorData.screen_num > 21) return;
  ++behaviorData.screen_num;
  SaveBehaviorData();
  if (Contains(kScreenMilestones, behaviorData.screen_num)) Report("screen" + std::to_string(behaviorData.screen_num));
}

void GameBehaviorMgr::AdClick() {
  if (behaviorData.click_num > 4) return;
  ++behaviorData.click_num;
  SaveBehaviorData();
  Report("click" + std::to_string(behaviorData.click_num));
}

void GameBehaviorMgr::Report(std::string action) { StartRoutine(ReportAction(std::move(action))); }

// The action is taken by value because the coroutine outlives its caller: a view or reference
// could dangle by the time the wait ends and the result is logged.
engine::Routine GameBehaviorMgr::ReportAction(std::string action) {
  if (withheld_) co_return;  // said once at start
  if (!isBuyUser) {
    engine::Log::Info("[GameBehavior] Not a buy user, skip reporting");
    co_return;
  }
  if (!engine::Settings::ServiceConfigured(kAttributionService, kAttributionServer)) co_return;
  auto request = engine::host().http.GetService(kAttributionService, true, ReportQuery(action));
  const std::string url = request->url;
  engine::Log::Info("[GameBehavior] Request URL: " + url);
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success)
    engine::Log::Error("[GameBehavior] Request Failed:\nURL: " + url + "\nAction: " + action +
                       "\nError: " + request->error);
  else
    engine::Log::Info("[GameBehavior] Request Success:\nURL: " + url + "\nAction: " + action +
                      "\nResponse: " + request->body);
}
