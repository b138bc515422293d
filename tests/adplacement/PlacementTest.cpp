// The ad placement components: the general helper with its ad types and moments, the fixed-purpose
// buttons and toggles, the loop starters and cancellers, and the object hidden by ad-limit rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adplacement/BannerAdBtn.h"
#include "adplacement/LimitObject.h"
#include "adplacement/LoopBannerBtn.h"
#include "adplacement/LoopBannerCancel.h"
#include "adplacement/LoopBannerOnEnable.h"
#include "adplacement/LoopBannerStarter.h"
#include "adplacement/LoopNativeCancel.h"
#include "adplacement/LoopNativeOnEnable.h"
#include "adplacement/LoopNativeStarter.h"
#include "adplacement/NativeAdBtn.h"
#include "adplacement/NativeAdToggle.h"
#include "adplacement/NativeOnEnable.h"
#include "adplacement/RewardAdBtn.h"
#include "adplacement/ShowAdHelper.h"
#include "ads/AdLimit.h"
#include "economy/EconomyTestSupport.h"

namespace placement_test {
namespace {

using namespace Vessa::AdFrame;
using economy_test::EconomyTest;

// Which control Place puts beside the component under test; None leaves the component alone on its
// object.
enum class Control { None, Button, Toggle };

// Fixture for the placement components. LoopBannerBtn keeps its hasLoop flag for the whole
// process, so it is reset on both sides of a test: before, against what an earlier test left, and
// after, for tests outside this fixture.
class PlacementTest : public EconomyTest {
 protected:
  PlacementTest() { LoopBannerBtn::ResetForTests(); }
  ~PlacementTest() override { LoopBannerBtn::ResetForTests(); }

  // An object with an optional button or toggle and the component C, whose authored fields
  // `author` sets before the component is created.
  template <class C>
  C* Place(Control control, const std::function<void(C&)>& author = {}) {
    // While the scope is open the component is added but not yet created, which leaves room for
    // author to run after AddComponent. Creation follows when the scope closes on return, so a
    // component that acts on enabling has already made its request when Place hands it back.
    engine::World::BuildScope scope(host.world);
    engine::Object* object = uibuild::Node(host.world, nullptr, "Placed", uibuild::Fill());
    // The control goes on before the component, so a component that looks for it while being
    // created finds it.
    if (control == Control::Button) object->AddComponent<engine::Button>();
    if (control == Control::Toggle) object->AddComponent<engine::Toggle>();
    C* component = object->AddComponent<C>();
    if (author) author(*component);
    return component;
  }
  // False when the object has no button, otherwise what Press reports.
  static bool Click(engine::Component* c) {
    auto* button = c->object().GetComponent<engine::Button>();
    return button && button->Press();
  }
  // Needs a Toggle on the object; there is no null check as in Click.
  static void Flip(engine::Component* c, bool on) { c->object().GetComponent<engine::Toggle>()->SetIsOn(on); }
  // Every ad request made so far, in order.
  std::vector<std::string> Made() const {
    // Leaves out the "treasure" lines, so a test that expects an empty list says nothing about
    // treasure requests.
    std::vector<std::string> made;
    for (const auto& line : ads.lines)
      if (line.request != "treasure") made.push_back(line.request);
    return made;
  }
  using Requests = std::vector<std::string>;
};

// Runs one table over ad types, moments and controls. The mismatched rows, such as a click moment
// on an object with only a toggle, expect no request at all.
TEST_F(PlacementTest, ShowAdHelperShowsItsAdTypeAtItsMomentOnly) {
  InstallAdMgr(true);
  struct Case {
    const char* name;
    AdType type;
    WhenShow when;
    Control control;
    std::function<void(engine::Component*)> act;
    Requests expected;
  };
  auto click = [](engine::Component* c) { Click(c); };
  // Moves the toggle both ways, so a helper that reacted to every change would ask twice where the
  // table expects one banner.
  auto flipOnThenOff = [](engine::Component* c) {
    Flip(c, true);
    Flip(c, false);
  };
  // Placing the object already enables it once. This adds one disabling and one enabling, which
  // gives two banners for OnEnable (placement and return) and one for OnDisable.
  auto disableAndEnable = [](engine::Component* c) {
    c->object().SetActive(false);
    c->object().SetActive(true);
  };
  const Case cases[] = {
      {"banner on click", AdType::Banner, WhenShow::OnButtonClick, Control::Button, click, {"banner"}},
      {"native asks the Other placement",
       AdType::Native,
       WhenShow::OnButtonClick,
       Control::Button,
       click,
       {"native:Other"}},
      {"reward on click", AdType::Reward, WhenShow::OnButtonClick, Control::Button, click, {"reward"}},
      {"none shows nothing", AdType::None, WhenShow::OnButtonClick, Control::Button, click, {}},
      {"click without a button", AdType::Banner, WhenShow::OnButtonClick, Control::Toggle, flipOnThenOff, {}},
      {"toggle on, not off", AdType::Banner, WhenShow::OnToggleChangeOn, Control::Toggle, flipOnThenOff, {"banner"}},
      {"toggle without a toggle", AdType::Banner, WhenShow::OnToggleChangeOn, Control::Button, click, {}},
      {"every activation", AdType::Banner, WhenShow::OnEnable, Control::None, disableAndEnable, {"banner", "banner"}},
      {"every disabling", AdType::Banner, WhenShow::OnDisable, Control::None, disableAndEnable, {"banner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before Place and not after it, because the OnEnable row makes its first request
    // during placement.
    ads.lines.clear();
    auto* helper = Place<ShowAdHelper>(c.control, [&c](ShowAdHelper& h) {
      h.adType = c.type;
      h.whenShow = c.when;
    });
    c.act(helper);
    // Compared before the object is destroyed, so a request made while it goes away could not
    // count for this case; the clear at the top of the loop drops it for the next one.
    EXPECT_EQ(Made(), c.expected);
    host.world.Destroy(&helper->object());
    Frames(1);
  }
}

// The moment is left at the helper's default, and a press is enough to open the window. With the
// manager installed as not permitting, the window still appears, but its treasureGO is expected to
// be inactive.
TEST_F(PlacementTest, ShowAdHelperOpensTheTreasureBoxWhateverThePermission) {
  InstallAdMgr(false);
  auto* helper = Place<ShowAdHelper>(Control::Button, [](ShowAdHelper& h) { h.adType = AdType::Treasure; });
  ASSERT_TRUE(Click(helper));
  Frames(1);
  TreasureWnd* window = host.world.FindFirst<TreasureWnd>();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->treasureGO->activeSelf());
}

// The components connect to their controls on the first frame. Of the two banner presses only the
// one after Frames(1) counts, and of the two toggle changes only the switch to on, which leaves
// four requests in the order of the actions.
TEST_F(PlacementTest, FixedButtonsAndTogglesAskForTheirAdOnceTheyHaveStarted) {
  InstallAdMgr(true);
  // Drops whatever was recorded while the manager was installed, so the list below holds the
  // components' requests alone.
  ads.lines.clear();
  auto* banner = Place<BannerAdBtn>(Control::Button);
  auto* native = Place<NativeAdBtn>(Control::Button, [](NativeAdBtn& b) { b.nativeType = NativeType::Pause; });
  auto* toggle = Place<NativeAdToggle>(Control::Toggle, [](NativeAdToggle& t) { t.nativeType = NativeType::Result; });
  auto* reward = Place<RewardAdBtn>(Control::Button);
  Click(banner);  // before the first frame: not wired yet
  Frames(1);
  Click(banner);
  Click(native);
  Flip(toggle, true);
  Flip(toggle, false);
  Click(reward);
  EXPECT_EQ(Made(), (Requests{"banner", "native:Pause", "native:Result", "reward"}));
}

// The button decides on its first frame whether it works at all. Turning HasTreasure on afterwards
// does not revive it, which shows that the permission is not asked again at the press.
TEST_F(PlacementTest, ARewardButtonMadeWhileTheBoxIsWithheldStaysDead) {
  InstallAdMgr(false);
  auto* reward = Place<RewardAdBtn>(Control::Button);
  Frames(1);
  AdLimit::HasTreasure = true;
  Click(reward);
  EXPECT_EQ(Made(), Requests{});
}

// Two requests come from one placement: the first while Place builds the object, the second at the
// return to active. No frame has to pass for either.
TEST_F(PlacementTest, NativeOnEnableAsksForItsPlacementOnEveryActivation) {
  InstallAdMgr(true);
  ads.lines.clear();
  auto* native = Place<NativeOnEnable>(Control::None, [](NativeOnEnable& n) { n.nativeType = NativeType::Pause; });
  native->object().SetActive(false);
  native->object().SetActive(true);
  EXPECT_EQ(Made(), (Requests{"native:Pause", "native:Pause"}));
}

// The manager's HasLoopBanner flag decides whether an activation starts anything: set, the
// activation is ignored; cleared by a cancel, the next activation starts a new loop with an
// immediate banner.
TEST_F(PlacementTest, LoopBannerOnEnableStartsNothingNewWhileTheLoopRunsAndRestartsItAfterACancel) {
  InstallAdMgr(true);
  ads.lines.clear();
  auto* starter = Place<LoopBannerOnEnable>(Control::None);
  EXPECT_TRUE(AdMgr::HasLoopBanner);
  starter->object().SetActive(false);
  starter->object().SetActive(true);
  EXPECT_EQ(Made(), Requests{"banner"});
  // Runs a little past one period. The start gave the first banner and this stretch gives the
  // second; a second chain left by the reactivation would show up as a third.
  RunFor(30.5);
  EXPECT_EQ(Made(), (Requests{"banner", "banner"}));  // one chain, one banner per period

  // After the cancel, reactivation adds one banner to the two already recorded, hence the size of
  // 3.
  AdMgr::Instance()->CancelLoopBanner();
  starter->object().SetActive(false);
  starter->object().SetActive(true);
  EXPECT_TRUE(AdMgr::HasLoopBanner);
  EXPECT_EQ(Made().size(), 3u);
}

// The second activation finds HasLoopNative set and asks for nothing, so one request remains. It
// names the Other placement, although the starter is given no type here.
TEST_F(PlacementTest, LoopNativeOnEnableStartsTheNativeLoopOnlyWhenItIsNotRunning) {
  InstallAdMgr(true);
  ads.lines.clear();
  auto* starter = Place<LoopNativeOnEnable>(Control::None);
  starter->object().SetActive(false);
  starter->object().SetActive(true);
  EXPECT_TRUE(AdMgr::HasLoopNative);
  EXPECT_EQ(Made(), Requests{"native:Other"});
}

// On this platform each press is a single request: three presses give three banners, and both the
// manager's flag and the button's own hasLoop stay false.
TEST_F(PlacementTest, LoopBannerButtonOnHuaweiRpkTestAsksOneBannerPerClickAndNeverLoops) {
  InstallAdMgr(true, Platform::HuaweiRpkTest);
  auto* button = Place<LoopBannerBtn>(Control::Button);
  Frames(1);
  ads.lines.clear();
  for (int i = 0; i < 3; ++i) Click(button);
  EXPECT_EQ(Made(), (Requests{"banner", "banner", "banner"}));
  EXPECT_FALSE(AdMgr::HasLoopBanner);
  EXPECT_FALSE(LoopBannerBtn::hasLoop);
}

// Two flags are at work. Cancelling clears the manager's HasLoopBanner, but the button's hasLoop
// stays set, so the second press is refused with a log line and no banner is requested, even
// though no loop is running any more.
TEST_F(PlacementTest, LoopBannerButtonStartsTheLoopOnceForTheWholeProcess) {
  InstallAdMgr(true);
  auto* button = Place<LoopBannerBtn>(Control::Button);
  Frames(1);
  ads.lines.clear();
  Click(button);
  EXPECT_TRUE(AdMgr::HasLoopBanner);
  EXPECT_TRUE(LoopBannerBtn::hasLoop);
  AdMgr::Instance()->CancelLoopBanner();
  Click(button);
  EXPECT_EQ(Made(), Requests{"banner"});
  EXPECT_FALSE(AdMgr::HasLoopBanner);
  EXPECT_EQ(log.Count("已经启动Loop Banner了"), 1);
}

// Each component is placed with its loop running and with it stopped. When there is nothing to
// change, it logs a line and leaves the flags as they were.
TEST_F(PlacementTest, StartersAndCancelsFollowTheManagersLoopFlags) {
  InstallAdMgr(true);
  struct Case {
    const char* name;
    // A factory, because the component type differs from row to row; the result is held as the
    // common base.
    std::function<engine::Component*()> place;
    bool bannerBefore, nativeBefore;
    bool bannerAfter, nativeAfter;
    const char* line;  // logged instead of a request, or nullptr
  };
  const Case cases[] = {
      {"banner starter", [this] { return Place<LoopBannerStarter>(Control::None); }, false, false, true, false,
       nullptr},
      {"banner starter, running", [this] { return Place<LoopBannerStarter>(Control::None); }, true, false, true, false,
       "已经启动Loop Banner了"},
      {"banner cancel", [this] { return Place<LoopBannerCancel>(Control::None); }, true, false, false, false, nullptr},
      {"banner cancel, stopped", [this] { return Place<LoopBannerCancel>(Control::None); }, false, false, false, false,
       "已经停止了Loop Banner"},
      {"native starter", [this] { return Place<LoopNativeStarter>(Control::None); }, false, false, false, true,
       nullptr},
      {"native starter, running", [this] { return Place<LoopNativeStarter>(Control::None); }, false, true, false, true,
       "已经启动LoopNative了"},
      {"native cancel", [this] { return Place<LoopNativeCancel>(Control::None); }, false, true, false, false, nullptr},
      {"native cancel, stopped", [this] { return Place<LoopNativeCancel>(Control::None); }, false, false, false, false,
       "已经停止了Loop Native"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdMgr* manager = AdMgr::Instance();
    // The loop flags outlive each case, so both loops are stopped first and then brought to the
    // row's starting state. The log is cleared only after that, so a line written during this
    // setup cannot be taken for the component's.
    manager->CancelLoopBanner();
    manager->CancelLoopNative();
    if (c.bannerBefore) manager->LoopBanner();
    if (c.nativeBefore) manager->LoopNative();
    log.Clear();
    engine::Component* placed = c.place();
    EXPECT_FALSE(c.line && log.Contains(c.line));  // nothing before the first frame
    Frames(1);
    // Both flags are compared in every row, so a banner component that touched the native loop, or
    // the reverse, would fail here.
    EXPECT_EQ(AdMgr::HasLoopBanner, c.bannerAfter);
    EXPECT_EQ(AdMgr::HasLoopNative, c.nativeAfter);
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
    host.world.Destroy(&placed->object());
  }
}

// With every rule withholding, the component's own switches alone decide. Each row after the first
// turns on a single switch, so a hidden object can be traced to that one rule; the first row shows
// that rules without a switch hide nothing.
TEST_F(PlacementTest, LimitObjectHidesItsObjectForEachEnabledRuleThatWithholds) {
  InstallAdMgr(true);
  // Every rule withholds: the region lookup has not answered, it is Monday 10:00 inside the
  // working window, and both release moments lie ahead.
  AdLimit::LimitLocationOpen = true;
  AdLimit::LimitWorkingTimeOpen = true;
  AdLimit::limit_start = {9, 0};
  AdLimit::limit_end = {18, 0};
  AdLimit::limitTime = {2027, 1, 1, 0, 0, 0};
  AdLimit::limitTime_treasure = {2027, 1, 1, 0, 0, 0};
  struct Case {
    const char* name;
    bool location, workingTime, time, treasure;
    bool hidden;
  };
  const Case cases[] = {
      {"all checks off", false, false, false, false, false}, {"location", true, false, false, false, true},
      {"working time", false, true, false, false, true},     {"release", false, false, true, false, true},
      {"treasure release", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* limit = Place<LimitObject>(Control::None, [&c](LimitObject& l) {
      l.useLocationLimit = c.location;
      l.useWorkingTimeLimit = c.workingTime;
      l.useTimeLimit = c.time;
      l.useTreasureLimit = c.treasure;
    });
    Frames(1);
    // The column says hidden, so the active state is negated.
    EXPECT_EQ(!limit->object().activeSelf(), c.hidden);
    host.world.Destroy(&limit->object());
    Frames(1);
  }
}

// No manager is installed here, so there is no policy to ask. Even with all four switches on, the
// component treats that as no limit and leaves its object active.
TEST_F(PlacementTest, LimitObjectBeforeAnyPolicyNeverHides) {
  auto* limit = Place<LimitObject>(Control::None, [](LimitObject& l) {
    l.useLocationLimit = l.useWorkingTimeLimit = l.useTimeLimit = l.useTreasureLimit = true;
  });
  Frames(1);
  EXPECT_TRUE(limit->object().activeSelf());
  // Confirms the premise: were a policy present, the visible object would only show that its rules
  // allow it.
  EXPECT_EQ(AdMgr::CurLimit(), nullptr);
}

}  // namespace
}  // namespace placement_test
