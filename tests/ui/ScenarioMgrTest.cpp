// Scene switching: the loading window's timing and percentage, the events around a switch and
// their order, the window groups swapped in order, the reused loading window, a missing template,
// and switches requested while one runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensTestSupport.h"
#include "core/LevelMgr.h"

namespace scenario_test {

using namespace ui_test;

// Records a scene object's activation and deactivation, to see the order of group changes.
class ActivityProbe : public engine::Component {
 public:
  // The probe writes into the caller's list. Two probes given the same list record their changes
  // in one common order, which is what the group test compares.
  explicit ActivityProbe(std::vector<std::string>& out) : out_(out) {}

 protected:
  void OnActivate() override { out_.push_back(object().name() + ":on"); }
  void OnDeactivate() override { out_.push_back(object().name() + ":off"); }

 private:
  std::vector<std::string>& out_;
};

class ScenarioMgrTest : public ScreensTest {
 protected:
  std::string Progress() { return TextAt("LoadingWnd/progressBar"); }
  void Handle(EventIDEnum id, std::function<void()> call) {
    // A handler is registered under its owner and a key. The key is the address of the array
    // element for that event, so handlers for different events never share one.
    EventMgr::AddHandler(id, EventHandler<>(this, &handlerKeys_[static_cast<int>(id)], std::move(call)));
  }
  // Only the addresses of these elements matter; their values are not read.
  int handlerKeys_[kEventIdCount] = {};
};

TEST_F(ScenarioMgrTest, AOneFrameLoadStillKeepsTheLoadingWindowUntilTheClockPassesOnePointOne) {
  EnterMenu();
  double loadStart = -1, arrived = -1;
  Handle(EventIDEnum::BeforeScenarioLoad, [&] { loadStart = host.clock.time(); });
  Handle(EventIDEnum::AfterScenarioLoad, [&] { arrived = host.clock.time(); });
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  // Checked before any frame runs: the switch call itself puts up the window and sets it to 0%.
  EXPECT_TRUE(Shown("LoadingWnd"));
  EXPECT_EQ(Progress(), "0%");

  std::vector<int> shown;
  // The limit of 600 frames, 10 s, keeps a switch that never arrives from hanging the test. In
  // that case arrived stays -1 and the checks below fail.
  for (int i = 0; i < 600 && arrived < 0; ++i) {
    Frames(1);
    const std::string text = Progress();
    const int percent = std::stoi(text);
    // Only changes are recorded, so a percentage that stands for many frames appears once.
    if (shown.empty() || shown.back() != percent) shown.push_back(percent);
    EXPECT_EQ(LevelMgr::Level(), 0);
  }
  ASSERT_GE(loadStart, 0.25);  // after the open animation
  EXPECT_EQ(host.world.currentSceneName(), "Game");
  EXPECT_GE(arrived - loadStart, 2.2);
  // The upper bound allows 0.05 s, three frames, beyond the 2.2 s. Together with the lower bound
  // it pins the wait, although the scene itself loads in a single frame.
  EXPECT_LT(arrived - loadStart, 2.25);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 100);
  // Must stop the test here, because the index size() - 2 below would wrap around for a shorter
  // list.
  ASSERT_GE(shown.size(), 3u);
  // The display jumps from 97 straight to 100; 98 and 99 never appear.
  EXPECT_EQ(shown[shown.size() - 2], 97);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  FinishSwitch();
  EXPECT_FALSE(Find("LoadingWnd")->activeSelf());
  EXPECT_TRUE(Switcher()->StartUnLoadLoadingScene);
}

TEST_F(ScenarioMgrTest, EventsComeBeforeTheWindowBeforeTheLoadAndBeforeTheGroupsChange) {
  EnterMenu();
  std::vector<std::string> order;
  // The suffix is added only if the window is already up, so the plain "start" expected below
  // proves that the event comes first.
  Handle(EventIDEnum::TransportStart, [&] { order.push_back(Shown("LoadingWnd") ? "start:shown" : "start"); });
  Handle(EventIDEnum::BeforeScenarioLoad,
         [&] { order.push_back(std::string("before:") + std::string(host.world.currentSceneName())); });
  Handle(EventIDEnum::AfterScenarioLoad, [&] {
    order.push_back(std::string("after:") + std::string(host.world.currentSceneName()) +
                    (Shown("MenuGroup") ? ":menu" : ":nomenu"));
  });
  Switcher()->SwitchScenario(
      ScenarioEnum::Scene, [&] { order.push_back("beforeUnload"); },
      [&] { order.push_back(Shown("MenuGroup") ? "afterLoad:menu" : "afterLoad"); });
  FinishSwitch();
  // The new scene is current while the menu group is still shown, and by the time of the last
  // callback the group is gone. The groups therefore change between the event and that callback.
  EXPECT_EQ(order, (std::vector<std::string>{"start", "beforeUnload", "before:Menu", "after:Game:menu", "afterLoad"}));
}

TEST_F(ScenarioMgrTest, GroupsSwapInGameFirstForTheLevelAndInGameLastForTheMenu) {
  EnterMenu();
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  FinishSwitch();
  EXPECT_TRUE(Shown("InGameGroup/InGameWnd"));
  EXPECT_FALSE(Shown("MenuGroup"));

  std::vector<std::string> order;
  Find("MenuGroup")->AddComponent<ActivityProbe>(order);
  Find("InGameGroup")->AddComponent<ActivityProbe>(order);
  order.clear();  // the probe on the shown group reports its own activation
  Switcher()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
  FinishSwitch();
  // InGameGroup changes first in both directions. On the way to the menu it goes before the menu
  // comes, so for a moment neither is shown; on the way to the level, below, both overlap.
  EXPECT_EQ(order, (std::vector<std::string>{"InGameGroup:off", "MenuGroup:on"}));
  EXPECT_TRUE(Shown("MenuGroup/MenuWnd"));
  EXPECT_TRUE(Shown("MenuGroup/CurrencyWnd"));
  EXPECT_FALSE(Shown("MenuGroup/LevelWnd"));

  order.clear();
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  FinishSwitch();
  EXPECT_EQ(order, (std::vector<std::string>{"InGameGroup:on", "MenuGroup:off"}));
}

TEST_F(ScenarioMgrTest, TheLoadingWindowIsMadeOnceAndStartsAtZeroPercentEachTime) {
  EnterMenu();
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  LoadingWnd* window = Switcher()->loadingWnd.get();
  FinishSwitch();
  EXPECT_TRUE(window->object().persistent());
  // The text stays at 100% after the window has closed, so the 0% checked after the next call
  // comes from that call's reset.
  EXPECT_EQ(Progress(), "100%");
  Switcher()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
  EXPECT_EQ(Switcher()->loadingWnd.get(), window);
  EXPECT_EQ(Progress(), "0%");
  FinishSwitch();
  EXPECT_EQ(host.world.FindAll<LoadingWnd>().size(), 0u);  // hidden, and only the one made
  EXPECT_EQ(Find("LoadingWnd"), &window->object());
}

TEST_F(ScenarioMgrTest, RefreshShowsWholePercentagesUpToNinetySevenThenOneHundred) {
  auto* loading = BuildTestLoadingWnd(host.world)->GetComponent<LoadingWnd>();
  engine::Text* text = loading->progressBar.get();
  struct Case {
    float progress;
    const char* shown;
  };
  // The threshold for 100% lies between 0.979 and 0.985. Below it the fraction is cut and not
  // rounded: 97.9 gives 97. Values above 1 stay at 100%, and the small value at the end shows that
  // Refresh does not hold on to an earlier maximum.
  for (const Case& c : std::vector<Case>{{0, "0%"},
                                         {0.5f, "50%"},
                                         {0.979f, "97%"},
                                         {0.985f, "100%"},
                                         {1.0f, "100%"},
                                         {1.05f, "100%"},
                                         {0.123f, "12%"}}) {
    loading->Refresh(c.progress);
    EXPECT_EQ(text->text(), c.shown) << c.progress;
  }
  loading->progressBar = nullptr;
  loading->Refresh(0.5f);  // no text element: nothing to do
}

TEST_F(ScenarioMgrTest, WithoutTheLoadingTemplateTheSwitchEndsBeforeAnySceneLoads) {
  // Has to be gone before the first switch, because the window is made once and reused from then
  // on.
  engine::Assets::UnregisterTemplate("UI/Wnds/LoadingWnd");
  EnterMenu();
  int started = 0, before = 0;
  Handle(EventIDEnum::TransportStart, [&] { ++started; });
  Switcher()->SwitchScenario(
      ScenarioEnum::Scene, [&] { ++before; }, nullptr);
  RunFor(3);
  EXPECT_TRUE(log.Contains("没有找到LoadingWnd"));
  EXPECT_EQ(host.world.currentSceneName(), "Menu");
  // The start event and the callback before unloading have already run when the missing template
  // ends the switch, so listeners can see a start that no load follows.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(before, 1);
  EXPECT_FALSE(Switcher()->IsSwitching());
}

TEST_F(ScenarioMgrTest, ASwitchRequestedWhileOneRunsIsRefusedWithAWarning) {
  EnterMenu();
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  // One second is well inside a switch, which takes more than two seconds to load.
  RunFor(1);
  int after = 0;
  Switcher()->SwitchScenario(ScenarioEnum::Menu, nullptr, [&] { ++after; });
  EXPECT_TRUE(log.Contains("场景切换进行中，忽略切换到 Menu"));
  EXPECT_EQ(log.lines.back().level, engine::LogLevel::Warning);
  FinishSwitch();
  EXPECT_EQ(host.world.currentSceneName(), "Game");
  // The refused request is dropped and not queued: its callback does not run even after the first
  // switch has finished.
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(Switcher()->IsSwitching());
}

TEST_F(ScenarioMgrTest, ASwitchStartedWhileTheLoadingWindowStillClosesCompletes) {
  EnterMenu();
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  // Stops in the first frame in which the switch counts as over. FinishSwitch would go on until
  // the loading window has closed, and the overlap this test needs would be lost.
  ASSERT_TRUE(testing_support::StepUntil(
      host, [&] { return !Switcher()->IsSwitching(); }, 600));
  ASSERT_TRUE(Shown("LoadingWnd"));  // its close animation runs
  Switcher()->SwitchScenario(ScenarioEnum::Menu, nullptr, nullptr);
  FinishSwitch();
  EXPECT_EQ(host.world.currentSceneName(), "Menu");
  EXPECT_TRUE(Shown("MenuGroup/MenuWnd"));
}

TEST_F(ScenarioMgrTest, AFailingEventCallbackEndsTheSwitchWithoutBlockingTheNext) {
  EnterMenu();
  bool fail = true;
  Handle(EventIDEnum::TransportStart, [&] {
    // The flag is captured by reference, so the same registered handler throws in the first switch
    // and passes in the second.
    if (fail) throw std::runtime_error("broken listener");
  });
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  // No frame has run since the call. The event is raised inside SwitchScenario, which catches the
  // exception, logs its text and is ready for the next request when it returns.
  EXPECT_FALSE(Switcher()->IsSwitching());
  EXPECT_TRUE(log.ContainsPart("broken listener"));
  fail = false;
  Switcher()->SwitchScenario(ScenarioEnum::Scene, nullptr, nullptr);
  FinishSwitch();
  EXPECT_EQ(host.world.currentSceneName(), "Game");
}

}  // namespace scenario_test
