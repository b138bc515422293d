// The treasure box: the window made on demand from its template, the 0.7 threshold, the drain per
// frame, the random gain per tap, the video on a tap at or above the threshold, the box that
// follows the treasure permission, and the button that opens it only when allowed.
#include <gtest/gtest.h>

#include <string>

#include "economy/EconomyTestSupport.h"
#include "economy/TreasureBtn.h"
#include "economy/TreasureWnd.h"

namespace economy_test {
namespace {

// Opens treasure windows through the static Open, taps their button directly and reads progress
// from the width of the fill. Taps and frames are separate: a tap adds width at once, while each
// frame run drains some, so a test that needs an exact width runs no frame between setting and
// tapping. Hidden windows stay in the world, which is why one helper finds only an active window
// and another counts them all. The ad manager is installed before a window opens, since its
// permission decides whether the box is shown.
class TreasureTest : public EconomyTest {
 protected:
  TreasureWnd* Window() const { return host.world.FindFirst<TreasureWnd>(); }
  // Gives the live transform, so SetSize on it puts the bar at a chosen progress without random
  // taps.
  engine::RectTransform& Fill(TreasureWnd& w) const {
    return *w.hander->object().GetComponent<engine::RectTransform>();
  }
  float FillWidth(TreasureWnd& w) const { return Fill(w).width(); }
  // Presses the button without running a frame, so nothing drains between two taps in a row.
  bool Tap(TreasureWnd& w) const { return w.open->Press(); }
  int Windows() const {
    int n = 0;
    // Visits inactive objects too, unlike FindFirst, and so also counts the windows hidden after a
    // video.
    host.world.VisitObjects([&n](engine::Object& o) { n += o.GetComponent<TreasureWnd>() != nullptr; });
    return n;
  }
};

TEST_F(TreasureTest, ThresholdIsSevenTenthsOfTheTrackAndTheVideoTakesOneMoreTapAtOrAboveIt) {
  InstallAdMgr(true);
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    host.random.Seed(seed);
    ads.lines.clear();
    TreasureWnd::Open();
    Frames(1);
    TreasureWnd* window = Window();
    ASSERT_NE(window, nullptr);
    // 0.7 of the 300-unit track is 210.
    EXPECT_FLOAT_EQ(window->maxWidth, 210);
    EXPECT_FLOAT_EQ(FillWidth(*window), 0);

    int fillingTaps = 0;
    float before = 0;
    // The threshold is checked before the gain is added. At 200, for example, a tap of 45 gives
    // 245 and plays nothing; only the tap after it finds the bar at or above 210.
    while (FillWidth(*window) < 210) {
      ASSERT_TRUE(Tap(*window));
      const float gain = FillWidth(*window) - before;
      EXPECT_GE(gain, 40);
      EXPECT_LE(gain, 59);
      before = FillWidth(*window);
      ++fillingTaps;
    }
    // Three taps reach at most 3 * 59 = 177, so at least four are needed to get to 210.
    EXPECT_GE(fillingTaps, 4);
    EXPECT_EQ(Requests("reward"), 0);

    ASSERT_TRUE(Tap(*window));
    EXPECT_EQ(Requests("reward"), 1);
    EXPECT_TRUE(log.Contains("激励视频"));
    EXPECT_FALSE(window->object().activeSelf());
    EXPECT_FLOAT_EQ(FillWidth(*window), 0);
    EXPECT_EQ(Window(), nullptr);  // the hidden window is not found again: the next Open makes a new one
  }
  // One hidden window is left over from each of the five seeds.
  EXPECT_EQ(Windows(), 5);
}

TEST_F(TreasureTest, ATapExactlyAtTheThresholdPlaysTheVideo) {
  InstallAdMgr(true);
  TreasureWnd::Open();
  Frames(1);
  TreasureWnd* window = Window();
  ASSERT_NE(window, nullptr);
  // No frame may run between this and the tap: a single drain of 0.15 would put the bar below the
  // threshold, and the tap would only fill it.
  Fill(*window).SetSize(window->maxWidth, 40);
  ASSERT_TRUE(Tap(*window));
  EXPECT_EQ(Requests("reward"), 1);
  EXPECT_FALSE(window->object().activeSelf());
}

TEST_F(TreasureTest, WithoutTapsTheBarDrainsByFifteenHundredthsPerFrameToZeroAndStays) {
  InstallAdMgr(true);
  TreasureWnd::Open();
  Frames(1);
  TreasureWnd* window = Window();
  ASSERT_NE(window, nullptr);
  // At 0.15 per frame a width of 3 lasts 20 frames: 2.85 after the first, and about 0 after the
  // other 19.
  Fill(*window).SetSize(3, 40);
  Frames(1);
  EXPECT_NEAR(FillWidth(*window), 2.85f, 1e-4);
  Frames(19);
  EXPECT_NEAR(FillWidth(*window), 0, 1e-4);
  Frames(2);
  const float rest = FillWidth(*window);
  // Rounding may leave a tiny positive width after 20 frames, which costs one more full step, so
  // the bar can rest slightly below zero, but by less than one step.
  EXPECT_LE(rest, 0);
  EXPECT_GT(rest, -0.15f);
  Frames(10);
  // Compared exactly, since no further step may be taken once the width is zero or less.
  EXPECT_EQ(FillWidth(*window), rest);
}

TEST_F(TreasureTest, TheBoxFollowsThePermissionButTheBarWorksEitherWay) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    // Drops the manager of the previous round, so that the one installed next, with its own
    // permission, is in force.
    AdMgr::ResetForTests();
    InstallAdMgr(allowed);
    ads.lines.clear();
    log.Clear();
    TreasureWnd::Open();
    Frames(1);
    TreasureWnd* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(log.Contains(allowed ? "宝箱显示成功" : "宝箱显示失败"));
    EXPECT_EQ(window->treasureGO->activeSelf(), allowed);
    // The template leaves treasureGO unset, so the window must have found its child by the name
    // Treasure.
    EXPECT_EQ(window->treasureGO.get(), window->object().FindChild("Treasure"));

    // 250 is above the threshold of 210, so one tap asks for the video, whether or not the box is
    // shown.
    Fill(*window).SetSize(250, 40);
    ASSERT_TRUE(Tap(*window));
    EXPECT_EQ(Requests("reward"), 1);
  }
}

TEST_F(TreasureTest, ReopeningAnActiveWindowShowsItAgainWithItsFill) {
  InstallAdMgr(true);
  TreasureWnd::Open();
  Frames(1);
  TreasureWnd* window = Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Tap(*window));
  // Hides the box by hand, so that its return can only come from the second Open.
  window->treasureGO->SetActive(false);
  Frames(2);
  // Read after the two drained frames and with none run before the comparison, so the two widths
  // must agree.
  const float fill = FillWidth(*window);
  TreasureWnd::Open();
  EXPECT_EQ(Windows(), 1);
  EXPECT_TRUE(window->treasureGO->activeSelf());
  EXPECT_FLOAT_EQ(FillWidth(*window), fill);
}

// The way out: the close button at any time, and a change of scene, which never leaves the
// window over the next scene's controls. A later Open makes a fresh window.
TEST_F(TreasureTest, TheCloseButtonOrAChangeOfSceneRemovesTheWindow) {
  InstallAdMgr(true);
  host.world.RegisterScene(1, "Menu", [](engine::World& w) { w.CreateObject("MenuThing"); });
  host.world.LoadSceneAsync(1);
  Frames(1);
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "close button" : "scene change");
    TreasureWnd::Open();
    Frames(1);
    TreasureWnd* window = Window();
    ASSERT_NE(window, nullptr);
    // Leaves some fill behind; the width of 0 checked after the next Open then proves that the
    // window is a new one.
    ASSERT_TRUE(Tap(*window));
    if (byButton)
      ASSERT_TRUE(window->close->Press());
    else
      host.world.LoadSceneAsync(1);
    Frames(2);
    EXPECT_EQ(Windows(), 0);
    TreasureWnd::Open();
    Frames(1);
    ASSERT_NE(Window(), nullptr);
    EXPECT_FLOAT_EQ(FillWidth(*Window()), 0);
    // Closes the new window too, so that the next round starts with none.
    ASSERT_TRUE(Window()->close->Press());
    Frames(1);
  }
}

TEST_F(TreasureTest, BrokenTemplatesOpenNothingAndSaySo) {
  InstallAdMgr(true);
  struct Case {
    const char* name;
    engine::Template::Builder build;
    const char* line;
  };
  // A null builder stands for no registered template at all. The other case builds an object that
  // lacks the component, and that object must be gone again after the failed Open.
  const Case cases[] = {
      {"missing", nullptr, "没有宝箱"},
      {"no window component",
       [](engine::World& w) { return uibuild::Node(w, nullptr, "TreasureWnd", uibuild::Fill()); },
       "宝箱模板 UI/Wnd/TreasureWnd 上没有可用的 TreasureWnd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Assets::UnregisterTemplate(TreasureWnd::kTemplatePath);
    if (c.build) engine::Assets::RegisterTemplate(std::string(TreasureWnd::kTemplatePath), c.build);
    log.Clear();
    TreasureWnd::Open();
    Frames(1);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(host.world.FindObject("TreasureWnd"), nullptr);
  }
}

TEST_F(TreasureTest, AWindowWithoutTheBoxSaysSoAndItsOpenButtonStaysDead) {
  InstallAdMgr(true);
  // Takes the place of the template that the fixture registered under the same path.
  engine::Assets::RegisterTemplate(std::string(TreasureWnd::kTemplatePath),
                                   [](engine::World& w) { return BuildTreasureWindow(w, false); });
  TreasureWnd::Open();
  Frames(1);
  // The same line is logged when the template itself is missing; here the window exists all the
  // same.
  EXPECT_TRUE(log.Contains("没有宝箱"));
  TreasureWnd* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->open->listenerCount(), 0u);
}

TEST_F(TreasureTest, ATreasureButtonOpensTheBoxOnlyIfItWasAllowedOnItsFirstFrame) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    AdMgr::ResetForTests();
    InstallAdMgr(allowed);
    engine::Object* object =
        uibuild::MakeButton(host.world, nullptr, "TreasureBtn", uibuild::Fill(), "宝箱")->object().root();
    object->AddComponent<TreasureBtn>();
    Frames(1);
    // Matters in the round that was not allowed: the button was left without its action on the
    // first frame, so the press is accepted but opens nothing.
    AdMgr::CurLimit()->HasTreasure = true;  // a later change of permission wires nothing
    ASSERT_TRUE(object->GetComponent<engine::Button>()->Press());
    Frames(1);
    EXPECT_EQ(Window() != nullptr, allowed);
    // Both the window and the button go, so that the next round's lookup cannot find this round's
    // window.
    if (TreasureWnd* window = Window()) host.world.Destroy(&window->object());
    host.world.Destroy(object);
    Frames(1);
  }
}

}  // namespace
}  // namespace economy_test
