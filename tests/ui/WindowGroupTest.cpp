// Windows and groups: registration by exact class, open and close animations reported by the
// state hooks, groups that hide their windows at once and re-show only their listed windows,
// canvas order by priority, and persistent groups whose later copies remove themselves.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "uiframework/UIGroupEntity.h"
#include "uiframework/UIMgr.h"
#include "uiframework/UIWindowEntity.h"

namespace window_test {

using namespace ui_test;

// Drives UIMgr, groups and windows through small classes of their own, since the registry finds
// each window and group by its class. BuildGroup makes the object tree, MakeGroup builds it in the
// test's world, and the tests then open and close by class and look at the resulting objects by
// path. Animations need time to pass, so tests that depend on one run frames before checking,
// while checks without frames in between prove that an effect is immediate.
class TestGroup : public UIGroupEntity {};
class PriorityGroup : public UIGroupEntity {
 public:
  // Gives a canvas order of 2 x 100 = 200, which cannot be confused with the 0 that BuildGroup
  // passes to the canvas.
  int32_t Priority() const override { return 2; }
};
class AnimatedWnd : public UIWindowEntity {};
class PlainWnd : public UIWindowEntity {};
class ExtraWnd : public UIWindowEntity {};
class NeverRegistered : public UIWindowEntity {};
// Counts its initialisations.
class CountingWnd : public UIWindowEntity {
 public:
  // Counts and then passes on to the base, so that the window is still set up like any other.
  void OnInit() override {
    ++inits;
    UIWindowEntity::OnInit();
  }
  int inits = 0;
};

// A group "Group" with an animated window (listed to open with the group), a window without
// animation and an extra animated window.
template <class Group = TestGroup>
engine::Object* BuildGroup(engine::World& w) {
  using namespace uibuild;
  engine::Object* root = CanvasRoot(w, "Group", 0);
  auto* group = root->AddComponent<Group>();
  // The list is filled after the group component has been added, so whatever reads it has to run
  // after this point. Only this window is listed; the other two stay closed until a test opens
  // them.
  group->OpenWindowArr = {Window<AnimatedWnd>(w, root, "Animated", Fill())};
  // Built with Node instead of Window, which leaves it without the animations the other two have.
  Node(w, root, "Plain", Fill())->AddComponent<PlainWnd>();
  Window<ExtraWnd>(w, root, "Extra", Fill());
  return root;
}

class WindowGroupTest : public UiTest {
 protected:
  void MakeGroup() {
    engine::World::BuildScope scope(host.world);
    BuildGroup(host.world);
  }
  bool AnimatorOn(std::string_view path) const {
    // The object must exist, as Find's result is used unchecked. A missing animator counts as off,
    // the same as a disabled one.
    auto* a = Find(path)->GetComponent<engine::Animator>();
    return a && a->enabled();
  }
};

TEST_F(WindowGroupTest, OpeningOrClosingAnUnregisteredClassLogsAndReturnsNothing) {
  EXPECT_EQ(UIMgr::OpenWnd<NeverRegistered>(), nullptr);
  EXPECT_EQ(UIMgr::CloseWnd<NeverRegistered>(), nullptr);
  EXPECT_EQ(UIMgr::OpenGroup<TestGroup>(), nullptr);
  // One entry from the open and one from the close.
  EXPECT_EQ(log.Count("当前不包含 window_test::NeverRegistered"), 2);
  EXPECT_TRUE(log.Contains("当前不包含 window_test::TestGroup"));
}

TEST_F(WindowGroupTest, ANewGroupRegistersItsWindowsAndShowsOnlyItsListedOnes) {
  MakeGroup();
  EXPECT_TRUE(Find("Group")->persistent());
  EXPECT_TRUE(Shown("Group/Animated"));
  EXPECT_FALSE(Shown("Group/Plain"));
  EXPECT_FALSE(Shown("Group/Extra"));
  auto* extra = Find("Group/Extra")->GetComponent<ExtraWnd>();
  EXPECT_EQ(UIMgr::OpenWnd<ExtraWnd>(), extra);
  EXPECT_EQ(extra->CurrentGroup(), Find("Group")->GetComponent<TestGroup>());
  // The name comes from the object, "Extra", not from the class ExtraWnd.
  EXPECT_EQ(extra->WindowName(), "Extra");
}

// Its group initialises a window when it registers it; the window's own creation, at its first
// showing, and later showings and hidings do not initialise it again. Nor does a second group
// that finds the class taken. A window without a group initialises itself when it is created.
TEST_F(WindowGroupTest, EveryWindowIsInitialisedOnce) {
  // All three windows share one class, and the registry accepts only one window per class. That
  // brings in the cases where a window finds its class taken or has no group at all.
  CountingWnd* listed = nullptr;
  CountingWnd* hidden = nullptr;
  CountingWnd* alone = nullptr;
  {
    using namespace uibuild;
    engine::World::BuildScope scope(host.world);
    engine::Object* root = CanvasRoot(host.world, "Group", 0);
    auto* group = root->AddComponent<TestGroup>();
    listed = Window<CountingWnd>(host.world, root, "Listed", Fill());
    group->OpenWindowArr = {listed};
    hidden = Node(host.world, root, "Hidden", Fill())->AddComponent<CountingWnd>();
    alone = Node(host.world, CanvasRoot(host.world, "Other", 0), "Alone", Fill())->AddComponent<CountingWnd>();
  }
  Frames(2);
  EXPECT_EQ(listed->inits, 1);
  EXPECT_EQ(hidden->inits, 1);
  EXPECT_EQ(alone->inits, 1);
  for (int round = 0; round < 2; ++round) {
    // Called on the window itself, because UIMgr goes by class and could not tell this window from
    // the listed one.
    hidden->OnShow();
    Frames(1);
    hidden->OnHide();
    Frames(1);
    UIMgr::CloseGroup<TestGroup>();
    UIMgr::OpenGroup<TestGroup>();
    Frames(1);
  }
  EXPECT_TRUE(Shown("Group/Listed"));
  EXPECT_EQ(listed->inits, 1);
  EXPECT_EQ(hidden->inits, 1);
  EXPECT_EQ(alone->inits, 1);
}

TEST_F(WindowGroupTest, CanvasSortsAtPriorityTimesHundred) {
  {
    engine::World::BuildScope scope(host.world);
    BuildGroup<TestGroup>(host.world);
    // Both groups are built as "Group"; the new name lets the path lookup below tell them apart.
    BuildGroup<PriorityGroup>(host.world)->SetName("Priority");
  }
  for (auto [path, order] : {std::pair{"Group", 0}, std::pair{"Priority", 200}}) {
    auto* canvas = Find(path)->GetComponent<engine::Canvas>();
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, order) << path;
  }
}

TEST_F(WindowGroupTest, OpenAnimationEndsInOpenFinishAndReopeningRestartsIt) {
  MakeGroup();
  ExtraWnd* extra = UIMgr::OpenWnd<ExtraWnd>();
  EXPECT_TRUE(extra->Visible());
  EXPECT_TRUE(AnimatorOn("Group/Extra"));
  // 0.3 s is 18 frames, enough for the opening animation to end and report back.
  RunFor(0.3);
  EXPECT_FALSE(AnimatorOn("Group/Extra"));  // OnOpenFinish stopped the machine

  // The window is already open here. Opening it again must start the animation from the beginning,
  // so the state time is checked before a frame can advance it.
  UIMgr::OpenWnd<ExtraWnd>();
  auto* anim = Find("Group/Extra")->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->enabled());
  EXPECT_EQ(anim->currentState(), "OnShow");
  EXPECT_EQ(anim->stateTime(), 0);
  EXPECT_TRUE(extra->Visible());
}

TEST_F(WindowGroupTest, ClosingWaitsForTheCloseAnimationUnlessThereIsNone) {
  MakeGroup();
  UIMgr::OpenWnd<PlainWnd>();
  EXPECT_TRUE(Shown("Group/Plain"));
  UIMgr::CloseWnd<PlainWnd>();
  EXPECT_FALSE(Shown("Group/Plain"));

  // Lets the listed window's opening animation end first, so that what follows measures the
  // closing one alone.
  RunFor(0.3);
  UIMgr::CloseWnd<AnimatedWnd>();
  // Ten frames are about 0.17 s, and the window must still be visible. The 0.2 s below brings the
  // total to about 0.37 s, by which time it must be gone.
  Frames(10);
  EXPECT_TRUE(Shown("Group/Animated"));
  EXPECT_TRUE(Find("Group/Animated")->GetComponent<AnimatedWnd>()->Visible());
  RunFor(0.2);
  EXPECT_FALSE(Shown("Group/Animated"));
  EXPECT_FALSE(AnimatorOn("Group/Animated"));
}

TEST_F(WindowGroupTest, HidingAGroupHidesItsWindowsAtOnceAndShowingItReopensTheListedOnes) {
  MakeGroup();
  UIMgr::OpenWnd<ExtraWnd>();
  UIMgr::OpenWnd<PlainWnd>();
  UIMgr::CloseGroup<TestGroup>();
  EXPECT_FALSE(Find("Group")->activeSelf());
  // Looks at each window's own active flag: below an inactive group a window is off screen
  // whatever its own flag says. No frame has run since the close, so no animation was waited for.
  for (const char* path : {"Group/Animated", "Group/Plain", "Group/Extra"})
    EXPECT_FALSE(Find(path)->activeSelf()) << path;

  // The plain and extra windows were open when the group was hidden, yet only the listed one comes
  // back.
  UIMgr::OpenGroup<TestGroup>();
  EXPECT_TRUE(Shown("Group/Animated"));
  EXPECT_FALSE(Shown("Group/Plain"));
  EXPECT_FALSE(Shown("Group/Extra"));
}

TEST_F(WindowGroupTest, ASceneLoadedAgainKeepsTheFirstGroupAndItsCopyRemovesItself) {
  host.world.RegisterScene(1, "Menu", BuildGroup<TestGroup>);
  host.world.RegisterScene(2, "Other", [](engine::World&) {});
  host.world.LoadSceneAsync(1);
  Frames(1);
  TestGroup* first = UIMgr::OpenGroup<TestGroup>();
  ExtraWnd* extra = UIMgr::OpenWnd<ExtraWnd>();
  host.world.LoadSceneAsync(2);
  host.world.LoadSceneAsync(1);
  // One frame was enough for the first load, so the two loads requested here get two. The second
  // builds a copy of the group next to the persistent first one.
  Frames(2);
  EXPECT_EQ(host.world.FindAll<TestGroup>().size(), 1u);
  EXPECT_EQ(UIMgr::OpenGroup<TestGroup>(), first);
  EXPECT_EQ(UIMgr::OpenWnd<ExtraWnd>(), extra);
  EXPECT_TRUE(Shown("Group/Extra"));
}

TEST_F(WindowGroupTest, AGroupClassWhoseGroupWasDestroyedTakesANewGroup) {
  MakeGroup();
  host.world.Destroy(Find("Group"));
  // Lets the destruction take effect before the registry is asked again.
  Frames(1);
  EXPECT_EQ(UIMgr::OpenGroup<TestGroup>(), nullptr);
  MakeGroup();
  ASSERT_NE(Find("Group"), nullptr);
  EXPECT_EQ(UIMgr::OpenGroup<TestGroup>(), Find("Group")->GetComponent<TestGroup>());
  // The window classes are free again too, not only the group class.
  EXPECT_NE(UIMgr::OpenWnd<ExtraWnd>(), nullptr);
}

TEST_F(WindowGroupTest, UnregisteringThroughAnotherWindowOfTheClassLeavesTheFirstUnreachable) {
  MakeGroup();
  auto* registered = Find("Group/Extra")->GetComponent<ExtraWnd>();
  auto* other = host.world.CreateObject("OtherExtra")->AddComponent<ExtraWnd>();
  EXPECT_FALSE(UIMgr::TryRegisterWindow(other));
  // This window was refused by the registry, but removal goes by class, so it takes out the entry
  // of the first window.
  UIMgr::UnRegisterWindow(other);
  EXPECT_EQ(UIMgr::OpenWnd<ExtraWnd>(), nullptr);
  EXPECT_NE(registered->object().parent(), nullptr);  // the window itself is still there
}

TEST_F(WindowGroupTest, TheRegistrySingletonIsMadeFromTheTemplateSingletonUIMgr) {
  // Has to be registered before the first use of UIMgr in this test, since the instance is made on
  // that first request.
  engine::Assets::RegisterTemplate("Singleton/UIMgr", [](engine::World& w) {
    engine::Object* root = w.CreateObject("FromTemplate");
    root->AddComponent<UIMgr>();
    return root;
  });
  UIMgr* registry = UIMgr::Instance();
  // Templates are process-wide and the fixture's destructor does not remove this path, so the test
  // does it as soon as the instance exists.
  engine::Assets::UnregisterTemplate("Singleton/UIMgr");
  EXPECT_EQ(registry->object().name(), "FromTemplate");
  EXPECT_TRUE(registry->object().persistent());
  // This message would mean that a temporary singleton had been made instead of using the
  // template.
  EXPECT_FALSE(log.Contains("Singleton===临时创建的单例==="));
}

TEST_F(WindowGroupTest, AnimationSetUpAddsAMachineOnceAndThenOnlyLogs) {
  auto* window = host.world.CreateObject("Bare")->AddComponent<PlainWnd>();
  window->SetupAnim();
  EXPECT_NE(window->anim.get(), nullptr);
  EXPECT_EQ(window->anim.get(), window->object().GetComponent<engine::Animator>());
  window->SetupAnim();
  EXPECT_TRUE(log.Contains("window_test::PlainWnd_Anim_已经初始化"));
}

TEST_F(WindowGroupTest, WindowAnimationsKeepTheirPaceWhileTheGameIsSlowed) {
  MakeGroup();
  // At this scale 0.3 s of unscaled time is only 0.003 s of game time, so the animations can end
  // below only if they run on unscaled time.
  host.clock.SetTimeScale(0.01f);
  UIMgr::OpenWnd<ExtraWnd>();
  RunFor(0.3);
  EXPECT_FALSE(AnimatorOn("Group/Extra"));
  UIMgr::CloseWnd<ExtraWnd>();
  RunFor(0.3);
  EXPECT_FALSE(Shown("Group/Extra"));
}

}  // namespace window_test
