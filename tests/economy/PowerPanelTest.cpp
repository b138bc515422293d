// The stamina panel: its own counter under "power" and the next due time under "nextPowerUp",
// regeneration by one point per 300 s of wall-clock time measured from the last grant, the cap
// and the uncapped video bonus, the offer and its toasts, and a damaged due time.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "economy/EconomyTestSupport.h"
#include "economy/PowerPanel.h"

namespace economy_test {
namespace {

// Drives the stamina panel through a preference store and a wall clock that the test controls,
// then reads the outcome back from the store, the labels, the log and the ad trace. A typical test
// fills the store, builds the scene, runs one frame so that the panel starts, and lets time pass
// in coarse frames. The store has to be filled before that first frame, because an overdue point
// is granted there. Stamina lives in the store and not in the panel, so a grant can be checked
// without the panel. The video tests derive from this fixture and add control over when a video
// ends.
class PowerPanelTest : public EconomyTest {
 protected:
  // The panel's scene structure, as the menu carries it.
  PowerPanel* MakePanel() {
    using namespace uibuild;
    engine::World& w = host.world;
    engine::World::BuildScope scope(w);
    engine::Object* canvas = CanvasRoot(w, "Canvas", 0);
    engine::Object* root = Node(w, canvas, "PowerPanel", At({0, 1}, {200, -60}, {300, 80}));
    engine::Object* tag = Node(w, root, "PowerTag", Fill());
    Label(w, tag, "power", At({0.5f, 0.5f}, {0, 0}, {120, 60}), "");
    MakeButton(w, tag, "add", At({1, 0.5f}, {-30, 0}, {50, 50}), "+");
    engine::Object* offer = Node(w, root, "PowerAdd", At({0.5f, 0}, {0, -200}, {400, 300}));
    MakeButton(w, offer, "BtnYes", At({0.5f, 0}, {-100, 50}, {160, 60}), "观看视频");
    MakeButton(w, offer, "BtnNo", At({0.5f, 0}, {100, 50}, {160, 60}), "取消");
    Label(w, offer, "addNum", At({0.5f, 0.5f}, {0, 0}, {200, 60}), "");
    // Added last, with its children in place: the panel looks its parts up by paths relative to
    // itself, such as PowerTag/power, and logs the ones it cannot find. Renaming a node above
    // breaks that lookup and the tests' own Canvas/... paths.
    return root->AddComponent<PowerPanel>();
  }

  // Whole seconds, the unit in which the due time is stored, so that the two can be compared
  // without rounding.
  int64_t Now() const { return host.localClock.UnixSecondsWhole(); }
  // The fallback of -1 keeps a counter that was not written apart from a stamina of 0.
  int Stored() const { return host.prefs->GetInt("power", -1); }
  std::string Due() const { return host.prefs->GetString("nextPowerUp"); }
  void Store(int power, int64_t due) {
    host.prefs->SetInt("power", power);
    host.prefs->SetString("nextPowerUp", std::to_string(due));
  }
  // Long waits in coarse frames; the one-second tick still runs every second.
  void Wait(double seconds) { host.RunFor(seconds, 0.25); }
  std::string StaminaText() const { return TextAt("Canvas/PowerPanel/PowerTag/power"); }
  bool OfferShown() const { return Shown("Canvas/PowerPanel/PowerAdd"); }
};

TEST_F(PowerPanelTest, FreshStoreWritesTheDefaultAndTheFirstPointComesAbout300SecondsLater) {
  const int64_t start = Now();
  MakePanel();
  Frames(1);

  EXPECT_EQ(Stored(), 20);
  EXPECT_EQ(Due(), std::to_string(start + 300));
  EXPECT_TRUE(log.Contains("创建新的体力补充时间====" + std::to_string(start + 300)));
  EXPECT_TRUE(log.Contains("体力20"));
  EXPECT_EQ(StaminaText(), "20");
  EXPECT_EQ(TextAt("Canvas/PowerPanel/PowerAdd/addNum"), "+10");
  EXPECT_FALSE(OfferShown());

  Wait(298);
  // 298 s leaves a margin before the due time for the frame already run and for the tick; the 3 s
  // that follow carry the clock past 300.
  EXPECT_EQ(Stored(), 20);
  Wait(3);
  EXPECT_EQ(Stored(), 21);
  const int64_t next = std::stoll(Due());
  // The next due time counts from the tick that made the grant, which may come a little after
  // start + 300, hence a range instead of one value.
  EXPECT_GE(next, start + 600);
  EXPECT_LE(next, start + 602);
  Wait(1);
  // The label is read a second after the counter changed, so it may lag behind the store by a
  // tick.
  EXPECT_EQ(StaminaText(), "21");
}

TEST_F(PowerPanelTest, AnHourAwayGrantsOnePointAtStartAndTheNextOne300SecondsAfterThatStart) {
  const int64_t start = Now();
  // The due time lies 3300 s in the past, enough for eleven further intervals, yet only one point
  // is granted: 30 becomes 31.
  Store(30, start - 3600 + 300);
  MakePanel();
  Frames(1);

  EXPECT_EQ(Stored(), 31);
  EXPECT_EQ(Due(), std::to_string(start + 300));
  EXPECT_TRUE(log.Contains("设定下一次体力补充时间====" + std::to_string(start + 300)));
  Wait(298);
  EXPECT_EQ(Stored(), 31);
  Wait(3);
  EXPECT_EQ(Stored(), 32);
}

TEST_F(PowerPanelTest, AClockSetBackGrantsNothingUntilTheStoredDueTimeAndDoesNotMoveIt) {
  const int64_t due = Now() + 300;
  Store(30, due);
  host.localClock.Set({2026, 3, 2, 9, 40, 0});  // 20 minutes back
  MakePanel();
  Frames(1);
  // From 9:40 to the stored due time of 10:05 is 1500 s, so 1498 s must still grant nothing and 3
  // s more must grant one point.
  Wait(1498);
  EXPECT_EQ(Stored(), 30);
  EXPECT_EQ(Due(), std::to_string(due));
  Wait(3);
  EXPECT_EQ(Stored(), 31);
}

TEST_F(PowerPanelTest, AClockSetForwardPastTheDueTimeGrantsOnePointAtTheNextTick) {
  MakePanel();
  Frames(1);
  host.localClock.Set({2026, 3, 2, 12, 0, 0});
  const int64_t jumped = Now();
  Wait(1.5);
  EXPECT_EQ(Stored(), 21);
  const int64_t next = std::stoll(Due());
  // Counted from the time after the jump. A due time moved on by 300 s from the old one would
  // still be in the past and would grant again at each tick, which the ten further seconds below
  // rule out.
  EXPECT_GE(next, jumped + 300);
  EXPECT_LE(next, jumped + 302);
  Wait(10);
  EXPECT_EQ(Stored(), 21);
}

TEST_F(PowerPanelTest, AtTheMaximumTheTimerKeepsRunningAndTheStaminaStaysAtTheMaximum) {
  const int64_t start = Now();
  // Due exactly now: the due time counts as reached when the clock equals it, so the first frame
  // already moves it to start + 300 while the stamina stays at 50.
  Store(50, start);
  MakePanel();
  Frames(1);
  EXPECT_EQ(Stored(), 50);
  EXPECT_EQ(Due(), std::to_string(start + 300));
  Wait(301);
  EXPECT_EQ(Stored(), 50);
  EXPECT_GE(std::stoll(Due()), start + 600);
}

TEST_F(PowerPanelTest, FortyNineStaminaOpensTheOfferAndFiftyShowsTheFullToast) {
  struct Case {
    int stamina;
    bool offer;
    int natives;
    std::vector<std::string> toasts;
  };
  InstallAdMgr(false);
  for (const Case& c : {Case{49, true, 1, {}}, Case{50, false, 0, {"体力已达最大值"}}}) {
    SCOPED_TRACE(c.stamina);
    Store(c.stamina, Now() + 300);
    PowerPanel* panel = MakePanel();
    Frames(1);
    // Drops whatever was requested while the panel started, so that only the press is counted.
    ads.lines.clear();
    ASSERT_TRUE(Press("Canvas/PowerPanel/PowerTag/add"));
    EXPECT_EQ(OfferShown(), c.offer);
    EXPECT_EQ(Requests("native:Other"), c.natives);
    EXPECT_EQ(Toasts(), c.toasts);
    // Takes the whole canvas away, not just the panel; otherwise the next round's Canvas/... paths
    // would meet two trees of the same name.
    host.world.Destroy(panel->object().root());
    Frames(1);
  }
}

TEST_F(PowerPanelTest, DecliningAsksForTheOtherNativeAndHidesTheOffer) {
  InstallAdMgr(false);
  MakePanel();
  Frames(1);
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerTag/add"));
  // Opening the offer has already asked for one native, so the trace is emptied to count the one
  // made by declining.
  ads.lines.clear();
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerAdd/BtnNo"));
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(Requests("native:Other"), 1);
}

class PowerPanelVideoTest : public PowerPanelTest {
 protected:
  // Holds a requested video open until the test answers it: 1 stands for a completed video, 0 for
  // one that was not completed.
  ui_test::RewardedVideos videos{host};
};

TEST_F(PowerPanelVideoTest, AVideoGrantsTheBonusWithoutCapAndTheNextStepCapsIt) {
  const int64_t start = Now();
  Store(45, start + 100);
  MakePanel();
  Frames(1);
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerTag/add"));
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerAdd/BtnYes"));
  EXPECT_EQ(videos.Requests(), 1);
  // The request alone grants nothing; the bonus depends on the answer.
  EXPECT_EQ(Stored(), 45);

  videos.Answer(1);
  // 45 + 10 goes past the maximum of 50 and is kept as it is.
  EXPECT_EQ(Stored(), 55);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"成功获取体力！"});
  EXPECT_TRUE(OfferShown());
  Wait(1);
  EXPECT_EQ(StaminaText(), "55");

  Wait(100);
  // 101 s have passed and the due time was 100 s away, so a regeneration step has run: it limits
  // the result to 50 and thereby takes the surplus of the bonus away.
  EXPECT_EQ(Stored(), 50);
}

TEST_F(PowerPanelVideoTest, AVideoThatDoesNotCompleteGrantsNothing) {
  Store(30, Now() + 300);
  MakePanel();
  Frames(1);
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerTag/add"));
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerAdd/BtnYes"));
  videos.Answer(0);
  EXPECT_EQ(Stored(), 30);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(PowerPanelVideoTest, AVideoCompletedAfterThePanelIsGoneStillGrants) {
  Store(30, Now() + 300);
  PowerPanel* panel = MakePanel();
  Frames(1);
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerTag/add"));
  ASSERT_TRUE(Press("Canvas/PowerPanel/PowerAdd/BtnYes"));
  // Removes the panel while its video is still open. The answer must reach the stored counter
  // without touching the panel: 30 + 10 = 40.
  host.world.Destroy(&panel->object());
  Frames(1);
  videos.Answer(1);
  EXPECT_EQ(Stored(), 40);
}

TEST_F(PowerPanelTest, BonusesSaturateAtTheLargestStamina) {
  // No panel is built here, as powerGet is static and works on the store. 2147483642 + 10 does not
  // fit into 32 bits and must end at 2147483647 instead of wrapping to a negative number.
  host.prefs->SetInt("power", std::numeric_limits<int32_t>::max() - 5);
  PowerPanel::powerGet(10);
  EXPECT_EQ(Stored(), std::numeric_limits<int32_t>::max());
}

TEST_F(PowerPanelTest, ADueTimeThatIsNotADecimalIntegerIsReplacedWithAWarning) {
  // Parsing has to be strict: besides plain text and an empty value, trailing characters, a
  // leading space and a number of 20 digits, too large for 64 bits, are all refused.
  for (const char* stored : {"abc", "", "12x", " 5", "99999999999999999999"}) {
    SCOPED_TRACE(stored);
    host.prefs->SetInt("power", 30);
    host.prefs->SetString("nextPowerUp", stored);
    // Without this, a warning from the previous round would satisfy the checks below.
    log.Clear();
    PowerPanel* panel = MakePanel();
    Frames(1);
    EXPECT_EQ(Stored(), 30);
    EXPECT_EQ(Due(), std::to_string(Now() + 300));
    EXPECT_TRUE(log.ContainsPart("nextPowerUp"));
    bool warned = false;
    for (const auto& line : log.lines) warned |= line.level == engine::LogLevel::Warning;
    EXPECT_TRUE(warned);
    host.world.Destroy(panel->object().root());
    Frames(1);
  }
}

TEST_F(PowerPanelTest, ADueTimeDamagedWhileRunningRestartsTheWaitWithoutAGrant) {
  MakePanel();
  Frames(1);
  host.prefs->SetString("nextPowerUp", "garbage");
  Wait(1.5);
  EXPECT_EQ(Stored(), 20);
  // std::stoll throws on text that does not start with a number, so this also fails the test if
  // the damaged value is still stored.
  const int64_t due = std::stoll(Due());
  // The wait restarted at a tick within the last 1.5 s, so nearly the full 300 s must remain.
  EXPECT_GE(due, Now() + 298);
}

TEST_F(PowerPanelTest, MissingSceneElementsAreLoggedAndTheCounterStillRuns) {
  // A panel without any children: each lookup fails, but the counter in the store is still set up
  // with its default.
  engine::Object* bare = uibuild::Node(host.world, nullptr, "PowerPanel", uibuild::Fill());
  bare->AddComponent<PowerPanel>();
  Frames(1);
  EXPECT_TRUE(log.Contains("PowerPanel 缺少 PowerTag/power"));
  EXPECT_TRUE(log.Contains("PowerPanel 缺少 PowerAdd/BtnYes"));
  EXPECT_EQ(Stored(), 20);
}

}  // namespace
}  // namespace economy_test
