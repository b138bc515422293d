// The behaviour reporter against a loopback HTTPS attribution server.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ads/AdMgr.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Settings.h"
#include "report/GameBehaviorMgr.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TestServers.h"

using namespace testing_support;

namespace {

// Fixture in which a loopback server plays the attribution service and a host runs the game on an
// SQLite file of its own. A test starts a reporter, pumps frames until the requests have ended,
// then compares what the server received with what the store and the log hold. Members are built
// in declaration order, before SetUp: the server needs the CA, and the host needs the store path.
class Reporting : public ::testing::Test {
 protected:
  // AdMgr and GameBehaviorMgr keep process-wide state, so both are reset before a reporter exists.
  // The check is answered with status 0, which the reporter stores as 1, a buy user; tests wanting
  // another answer replace the reply before Start.
  void SetUp() override {
    engine::Assets::SetRoot(std::string(DRIVE_SOURCE_DIR) + "/assets");
    Vessa::AdFrame::AdMgr::ResetForTests();
    GameBehaviorMgr::ResetForTests();
    server.Reply("/api/", 200, R"({"code":1,"status":0})", "application/json");
    server.Reply("/api/index/huawei", 200, "ok");
    UseHost(server.host());
  }
  void TearDown() override { engine::Settings::Set(nlohmann::ordered_json::object()); }

  // The host name lives in the process-wide settings and so outlasts a Restart, while the CA file
  // belongs to one host's HTTP client and has to be given to each new host.
  void UseHost(const std::string& hostName) {
    engine::Settings::Set({{"services", {{"attribution", hostName}}}});
    host->http.SetCaFile(ca.caFile());
  }

  // A fresh start of the game on the same store file.
  void Restart() {
    // The reporter belongs to the old host's world, so the pointer is dropped before that host is
    // destroyed. The old host goes before the statics are reset and before the new one opens the
    // same file.
    reporter = nullptr;
    host.reset();
    Vessa::AdFrame::AdMgr::ResetForTests();
    GameBehaviorMgr::ResetForTests();
    host = std::make_unique<engine::Host>(store);
    host->http.SetCaFile(ca.caFile());
  }

  GameBehaviorMgr* Start() {
    reporter = host->world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
    return reporter;
  }

  // Frames until the condition holds or, without one, until the HTTP client is idle.
  void Pump(const std::function<bool()>& until = {}) {
    // A condition that is not met within the limit is recorded as a failure, but the test goes on
    // to its own checks.
    EXPECT_TRUE(until ? StepUntil(*host, until, 2000) : StepUntilIdle(*host, 2000));
  }

  // A multiset keeps duplicates, so a report sent twice shows up as a count of 2.
  std::multiset<std::string> Actions() const {
    std::multiset<std::string> actions;
    for (auto& r : server.requests())
      if (r.path == "/api/index/huawei") actions.insert(r.Param("action"));
    return actions;
  }
  // The path is compared whole, so reports to /api/index/huawei are not counted as checks although
  // they begin with /api/.
  int ChecksMade() const {
    int n = 0;
    for (auto& r : server.requests()) n += r.path == "/api/";
    return n;
  }
  engine::PreferenceStore& prefs() { return *host->prefs; }

  TestCa ca;
  LoopbackServer server{ca.Issue()};
  std::string store =
      ::testing::TempDir() + "/report-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
  // Deletes a file left by an earlier run before the host opens it. Restart does not pass through
  // here, which is how the stored values survive it.
  std::unique_ptr<engine::Host> host = [this] {
    std::filesystem::remove(store);
    return std::make_unique<engine::Host>(store);
  }();
  GameBehaviorMgr* reporter = nullptr;
  LogCapture logs;
};

// Count n falls n - 1 seconds after the first, so the 60th is due at 59 s. After 58.5 s it must
// still be missing, and one more second carries the clock past it; the half second also leaves
// room for the frames Pump runs.
TEST_F(Reporting, ABuyUserIsReportedActiveOnceAndTime1AfterAMinuteOfPlay) {
  Start();
  Pump();
  EXPECT_EQ(prefs().GetInt("ismailiang", -1), 1);
  EXPECT_TRUE(reporter->isBuyUser);
  EXPECT_EQ(Actions(), (std::multiset<std::string>{"active"}));
  EXPECT_EQ(prefs().GetInt("is_active"), 1);
  EXPECT_TRUE(logs.Contains("[GameBehavior] IsBuyUser: True"));

  // The first second is counted as the counter starts: the 60th comes 59 s later.
  host->RunFor(58.5);
  Pump();
  EXPECT_EQ(Actions().count("time1"), 0u);
  host->RunFor(1);
  Pump();
  EXPECT_EQ(Actions().count("time1"), 1u);

  Restart();
  Start();
  Pump();
  EXPECT_EQ(ChecksMade(), 1) << "the stored answer is used on later starts";
  EXPECT_EQ(Actions().count("active"), 1u) << "active is reported once per installation";
}

// Count 1800 is due 1799 s after the first, at frame 1799 * 60 = 107940. The remaining 60 frames
// of the 108000 bring the 1801st. Because the frame is compared exactly, rounding errors from
// adding 1/60 must not move a count by even one frame.
TEST_F(Reporting, ThePlayTimeCounterCounts1800SecondsIn108000Frames) {
  Start();
  Pump([this] { return prefs().GetInt("game_time") == 1; });
  // The first second is counted as the counter starts; from there each frame is 1/60 s.
  int64_t frames = 0;
  int64_t reached1800At = -1;
  while (frames < 108'000) {
    host->Frame(1 / 60.0);
    ++frames;
    if (reached1800At < 0 && prefs().GetInt("game_time") == 1800) reached1800At = frames;
  }
  EXPECT_EQ(reached1800At, 1799 * 60);
  EXPECT_EQ(prefs().GetInt("game_time"), 1801) << "1800 s after the first count comes the 1801st";
  Pump([this] { return Actions().count("time30") == 1; });
  EXPECT_EQ(Actions().count("time30"), 1u);
}

// The same identifier is sent as both imei and oaid. The package name and app ID are set after the
// active report has gone out, so only the show1 request is compared, and the flag makes the test
// fail if that request never came.
TEST_F(Reporting, TheReportQueryCarriesItsParametersInOrderUnencoded) {
  Start();
  Pump();
  reporter->packageName = "com.velkor.drive.huawei";
  reporter->appId = "C100246813";
  reporter->VideoComplete();
  Pump();
  const std::string id = reporter->userUUID;
  bool found = false;
  for (auto& r : server.requests())
    if (r.Param("action") == "show1") {
      found = true;
      EXPECT_EQ(r.target, "/api/index/huawei?pkg=com.velkor.drive.huawei&imei=" + id + "&oaid=" + id +
                              "&action=show1&APPID=C100246813");
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of(GameBehaviorMgr::CHARS), std::string::npos);
}

// A refused connection counts as an answer: 2, not a buy user, is stored.
TEST_F(Reporting, AnUnreachableServerMeansNotABuyUserAndNothingIsEverReported) {
  ClosedPort closed;
  UseHost(closed.host());
  Start();
  Pump([&] { return prefs().HasKey("ismailiang"); });
  EXPECT_EQ(prefs().GetInt("ismailiang"), 2);
  EXPECT_TRUE(logs.ContainsPart("[GameBehavior] Package config check failed: "));
  reporter->VideoComplete();
  reporter->LevelComplete(1);
  EXPECT_TRUE(logs.Contains("[GameBehavior] Not a buy user, skip reporting"));
  EXPECT_EQ(server.requestCount(), 0u);

  // The working server is now within reach, yet the stored 2 keeps the reporter from asking it.
  Restart();
  UseHost(server.host());
  Start();
  Pump();
  EXPECT_EQ(server.requestCount(), 0u) << "a failed check is not asked again";
}

// A store another program holds locked for writing is read as it is: the same device, the same
// counters, and nothing sent that would be sent again by every later run.
TEST_F(Reporting, AStoreThatCannotBeWrittenKeepsTheDeviceAndSendsNothing) {
  Start();
  Pump();
  reporter->VideoComplete();
  Pump();
  const std::string device = reporter->userUUID;
  ASSERT_EQ(Actions(), (std::multiset<std::string>{"active", "show1"}));

  Restart();
  // Restart has opened the store again. That host is dropped too, so that no connection of the
  // game stands in the way of the exclusive lock taken below.
  host.reset();
  Vessa::AdFrame::AdMgr::ResetForTests();
  GameBehaviorMgr::ResetForTests();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The transaction is left open, so the lock lasts until the connection is closed at the end of
  // the test.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  host = std::make_unique<engine::Host>(store);
  host->http.SetCaFile(ca.caFile());
  EXPECT_EQ(prefs().backing(), engine::PreferenceStore::Backing::ReadOnly);
  Start();
  Pump();
  reporter->VideoComplete();
  Pump();
  EXPECT_EQ(reporter->userUUID, device);
  // One video was saved before the restart and one is added in memory: 1 + 1 = 2. The checks and
  // actions below stay at their earlier numbers.
  EXPECT_EQ(reporter->behaviorData.video_num, 2) << "counted on from the stored record";
  EXPECT_EQ(ChecksMade(), 1);
  EXPECT_EQ(Actions(), (std::multiset<std::string>{"active", "show1"}));
  EXPECT_TRUE(logs.Contains("[GameBehavior] The preference store cannot save: nothing is reported this run"));
  sqlite3_close(other);
}

// With no descriptor left the check never reaches the server: that is no answer, and none is kept.
TEST_F(Reporting, ACheckThatFailsForWantOfFileDescriptorsStoresNothing) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers open descriptors of their own the first time they check a type, and report a
  // type they cannot check as wrong: without descriptors their checks say nothing true.
  GTEST_SKIP() << "runs in the build without sanitizers";
#endif
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int highest = dup(0);  // the lowest free descriptor: every one above it is free too
  ASSERT_GE(highest, 0);
  close(highest);
  // Room for the store's own files, none for a socket.
  Start();
  // The sanitizer's type check opens a pipe the first time it meets a class: met before the limit.
  logs.ContainsPart("");
  // The limit is one above the highest descriptor number allowed. If the lowest free one is 9, a
  // limit of 9 permits 0 to 8, all taken, so each new open fails while files already open keep
  // working. The hard limit is left alone so that the soft one can be raised again.
  rlimit none{static_cast<rlim_t>(highest), saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  Pump([&] { return logs.ContainsPart("[GameBehavior] Package config check failed: "); });
  // Restored before the checks, since the restart below needs descriptors for the store and a
  // socket.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(prefs().HasKey("ismailiang"));
  EXPECT_TRUE(logs.ContainsPart("for want of system resources; nothing is stored"));
  Restart();
  Start();
  Pump();
  EXPECT_EQ(ChecksMade(), 1) << "asked again, and answered";
  EXPECT_EQ(prefs().GetInt("ismailiang", -1), 1);
}

// Screens stop at 22 although 23 are shown. Levels 3 and 10 make two counts and eight more of
// level 5 reach the limit of 10; after that level 1 is neither counted nor reported.
TEST_F(Reporting, CountersStopAtTheirLimits) {
  Start();
  Pump();
  // One at a time: the loopback test server drops connections from large bursts under load.
  for (int i = 0; i < 23; ++i) {
    reporter->AdShow();
    Pump();
  }
  EXPECT_EQ(reporter->behaviorData.screen_num, 22);
  auto actions = Actions();
  for (int n : {4, 6, 8, 10, 14, 18, 22}) EXPECT_EQ(actions.count("screen" + std::to_string(n)), 1u) << n;
  EXPECT_EQ(actions.size(), 8u) << "active and seven screen milestones";

  reporter->LevelComplete(3);
  Pump();
  EXPECT_EQ(reporter->behaviorData.level_num, 1);
  EXPECT_EQ(Actions().size(), 8u) << "level 3 counts but is not reported";
  reporter->LevelComplete(10);
  Pump();
  EXPECT_EQ(Actions().count("L10"), 1u);
  for (int i = 0; i < 8; ++i) reporter->LevelComplete(5);
  EXPECT_EQ(reporter->behaviorData.level_num, 10);
  reporter->LevelComplete(1);
  Pump();
  EXPECT_EQ(reporter->behaviorData.level_num, 10);
  EXPECT_EQ(Actions().count("L1"), 0u);
  EXPECT_EQ(prefs().GetString("behavior_data"), R"({"level_num":10,"video_num":0,"screen_num":22,"click_num":0})");
}

TEST_F(Reporting, ASecondReporterDestroysItselfWhileTheFirstKeepsCounting) {
  Start();
  Pump();
  engine::Ref<GameBehaviorMgr> first(reporter);
  auto* second = host->world.CreateObject("Another")->AddComponent<GameBehaviorMgr>();
  engine::Ref<GameBehaviorMgr> secondRef(second);
  // The second reporter is gone after this frame, which empties its Ref. The click sent through
  // AdMgr afterwards must still reach the first.
  host->Frame(1 / 60.0);
  EXPECT_FALSE(secondRef);
  ASSERT_TRUE(first);
  EXPECT_EQ(GameBehaviorMgr::Instance(), first.get());
  Vessa::AdFrame::AdMgr::InvokeOnNativeClick();
  EXPECT_EQ(first->behaviorData.click_num, 1);
}

// The body is valid JSON but an array, not an object. Unlike a refused connection, it leaves no
// key behind, so each start asks again.
TEST_F(Reporting, AnUnreadableCheckReplyStoresNothingAndIsAskedAgainAtTheNextStart) {
  server.Reply("/api/", 200, "[1,2]");
  Start();
  Pump();
  EXPECT_FALSE(prefs().HasKey("ismailiang"));
  EXPECT_FALSE(reporter->isBuyUser);
  Restart();
  Start();
  Pump();
  EXPECT_EQ(ChecksMade(), 2);
}

TEST_F(Reporting, ClearingTheStoreBringsANewIdentifierAndANewCheck) {
  Start();
  Pump();
  const std::string first = reporter->userUUID;
  prefs().DeleteAll();
  // Flushed so that the deletion is in the file before the next host reads it.
  prefs().Flush();
  Restart();
  Start();
  Pump();
  EXPECT_NE(reporter->userUUID, first);
  EXPECT_EQ(ChecksMade(), 2);
}

TEST_F(Reporting, ACorruptCounterRecordStartsFromZeroAndIsWrittenAnew) {
  prefs().SetString("behavior_data", "{not json");
  // With an answer already stored no check is made, so the test needs no Pump: the record is read
  // and rewritten within Start itself.
  prefs().SetInt("ismailiang", 2);
  Start();
  EXPECT_TRUE(logs.ContainsPart("[GameBehavior] Stored behavior data is not valid JSON"));
  EXPECT_EQ(reporter->behaviorData, GameBehaviorMgr::BehaviorData{});
  EXPECT_EQ(prefs().GetString("behavior_data"), R"({"level_num":0,"video_num":0,"screen_num":0,"click_num":0})");
}

// The members stand in the order level, video, screen, click. A string, a fraction and
// 99999999999, which is beyond 32 bits, each read as zero without spoiling the record. Text that
// is not a JSON object gives no record at all, which is different from one full of zeros.
TEST_F(Reporting, StoredRecordsReadMissingOrOddMembersAsZero) {
  using Data = GameBehaviorMgr::BehaviorData;
  EXPECT_EQ(Data::FromJson(R"({"video_num":3})"), (Data{0, 3, 0, 0}));
  EXPECT_EQ(Data::FromJson(R"({"level_num":"7","click_num":1.5,"screen_num":99999999999})"), (Data{}));
  EXPECT_FALSE(Data::FromJson("[]"));
  EXPECT_FALSE(Data::FromJson(""));
}

TEST_F(Reporting, AServerThatNeverAnswersLeavesTheGameRunning) {
  SilentServer silent;
  UseHost(silent.host());
  Start();
  // Runs for a fixed time because the client does not become idle while the check waits. Two
  // seconds at 60 frames each make the 120 frames expected below.
  host->RunFor(2);
  EXPECT_FALSE(prefs().HasKey("ismailiang")) << "the check is still waiting";
  EXPECT_EQ(host->clock.frameCount(), 120u);
}

}  // namespace
