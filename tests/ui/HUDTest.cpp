// Prompt dialogs: what a request shows, the self-close of a notice and its frame-counted fade,
// reuse by title and from the queue, requests that cannot close, missing templates, and the
// ready-made unlock button with its rewarded video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "uiframework/HUDShowBtn.h"

namespace hud_test {

using namespace ui_test;

// These tests send requests to HUDMgr::ShowHUD and follow the dialog it returns, frame by frame. A
// request is a HUDMessage with texts, flags and callbacks; a dialog is reused for the same title,
// or taken from the queue once it is closed. The two counting helpers run frames until a fade
// starts or the dialog is gone, which turns the timing rules into frame counts at 60 frames a
// second. The second fixture further down adds the ready-made unlock button and a stand for
// rewarded videos whose answers the test gives itself.
class HUDTest : public UiTest {
 protected:
  // A missing component counts as inactive, so a false result does not prove that the element
  // exists.
  static bool Active(engine::Component* c) { return c && c->object().activeSelf(); }
  static float Alpha(HUDWnd* w) { return w->ThisGroup()->alpha; }
  // Frames until the dialog starts fading; returns how many ran.
  int FramesUntilFading(HUDWnd* w, int limit) {
    // If the fade never starts, the result equals the limit. Callers must therefore compare the
    // count with something below the limit to notice it.
    int frames = 0;
    while (!w->isFading && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  // Returns the limit when the dialog stays open, so a count of 18 proves that it really closed.
  // Callers that ignore the result have to check the dialog themselves.
  int FramesUntilClosed(HUDWnd* w, int limit = 100) {
    int frames = 0;
    while (w->object().activeSelf() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  HUDMessage WithButtons(std::string title) {
    HUDMessage m(std::move(title), "content");
    m.BtnShow = true;
    return m;
  }
};

TEST_F(HUDTest, ADefaultRequestIsANoticeThatClosesItselfAfterOneAndAHalfSecondsWithAnEighteenFrameFade) {
  int hidden = 0;
  HUDMessage request;
  request.HideAction = [&] { ++hidden; };
  HUDWnd* dialog = HUDMgr::ShowHUD(request);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText->text(), "提示");
  EXPECT_EQ(dialog->contentText->text(), "提示内容");
  EXPECT_FALSE(Active(dialog->closeBtn.get()));
  EXPECT_FALSE(Active(dialog->confirmBtn.get()));
  EXPECT_FALSE(Active(dialog->cancleBtn.get()));
  EXPECT_EQ(dialog->object().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(Alpha(dialog), 1);
  EXPECT_EQ(dialog->object().parent()->name(), "HUDParent");

  const int untilFade = FramesUntilFading(dialog, 200);
  // 1.5 s at 60 frames a second is 90 frames. The one extra frame allowed below leaves room for
  // rounding in the summed time.
  EXPECT_GE(untilFade, 90);  // 1.5 s of 60 Hz frames
  EXPECT_LE(untilFade, 91);
  EXPECT_EQ(FramesUntilClosed(dialog), 18);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(dialog->isFading);
}

TEST_F(HUDTest, ShowingAppliesTheButtonsVideoMarkAndScaleOfTheRequest) {
  struct Case {
    ::Scale scale;
    float factor;
    bool closeEnabled;
    bool video;
  };
  for (const Case& c : std::vector<Case>{
           {Scale::Small, 0.5f, true, false}, {Scale::Middle, 1, false, true}, {Scale::Big, 1.5f, true, true}}) {
    // The title is the same in each round, so the same dialog is shown three times and has to drop
    // the settings of the round before. A scale multiplied onto the old one would give 0.5 in the
    // second round, not 1.
    HUDMessage m = WithButtons("Sized");
    m.Scale = c.scale;
    m.CloseBtnEnable = c.closeEnabled;
    m.confirmVideo = c.video;
    m.ConfirmText = "好";
    m.CancelText = "不";
    HUDWnd* dialog = HUDMgr::ShowHUD(m);
    EXPECT_EQ(dialog->object().localScale, (engine::Vec3{c.factor, c.factor, c.factor}));
    EXPECT_TRUE(Active(dialog->confirmBtn.get()));
    EXPECT_TRUE(Active(dialog->cancleBtn.get()));
    EXPECT_TRUE(Active(dialog->closeBtn.get()));
    // The close button is visible in all three rounds. The flag decides only whether it can be
    // pressed.
    EXPECT_EQ(dialog->closeBtn->interactable, c.closeEnabled);
    EXPECT_EQ(Active(dialog->videoImg.get()), c.video);
    EXPECT_EQ(dialog->confirmText->text(), "好");
    EXPECT_EQ(dialog->cancelText->text(), "不");
  }
}

TEST_F(HUDTest, TwoTitlesGiveTwoDialogsWithTheLaterOnTop) {
  HUDWnd* first = HUDMgr::ShowHUD(WithButtons("A"));
  HUDWnd* second = HUDMgr::ShowHUD(WithButtons("B"));
  EXPECT_NE(first, second);
  EXPECT_TRUE(Active(first));
  EXPECT_TRUE(Active(second));
  // Of two siblings, index 1 is the last and is drawn over the other.
  EXPECT_EQ(second->object().GetSiblingIndex(), 1);

  HUDMgr::ShowHUD(WithButtons("A"));  // shown again: drawn on top
  EXPECT_EQ(first->object().GetSiblingIndex(), 1);
}

TEST_F(HUDTest, TheSameTitleReusesTheDialogWithTheNewContentAcrossSceneLoads) {
  // The scene's builder is empty, so whatever is there after the load has outlived the scene
  // change.
  host.world.RegisterScene(1, "Next", [](engine::World&) {});
  HUDWnd* first = HUDMgr::ShowHUD(WithButtons("Same"));
  host.world.LoadSceneAsync(1);
  Frames(1);
  HUDMessage again = WithButtons("Same");
  again.Content = "second";
  EXPECT_EQ(HUDMgr::ShowHUD(again), first);
  EXPECT_EQ(first->contentText->text(), "second");
  // One child under the parent: the second request neither made a second dialog nor left an old
  // one behind.
  EXPECT_EQ(first->object().parent()->childCount(), 1u);
}

TEST_F(HUDTest, AClosedDialogAtTheFrontOfTheQueueIsRecycledForAnotherTitle) {
  HUDWnd* a = HUDMgr::ShowHUD(WithButtons("A"));
  a->CloseWnd();
  FramesUntilClosed(a);
  HUDWnd* b = HUDMgr::ShowHUD(WithButtons("B"));
  // The same object now carries another title, so a pointer kept from an earlier request may come
  // to show someone else's dialog.
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->titleText->text(), "B");
  // It left the queue; the title map still leads "A" to it.
  b->CloseWnd();
  FramesUntilClosed(b);
  EXPECT_EQ(HUDMgr::ShowHUD(WithButtons("A")), a);
  EXPECT_EQ(a->titleText->text(), "A");
  // The only dialog is open again as "A", so a third title needs a new one.
  EXPECT_NE(HUDMgr::ShowHUD(WithButtons("C")), a);
}

TEST_F(HUDTest, ConfirmStartsTheFadeAndRunsItsCallbackInTheSameFrameThenHideActionAfterTheFade) {
  std::vector<std::string> calls;
  HUDMessage m = WithButtons("Ask");
  m.ConfirmAction = [&] { calls.push_back("confirm"); };
  m.HideAction = [&] { calls.push_back("hide"); };
  HUDWnd* dialog = HUDMgr::ShowHUD(m);
  ASSERT_TRUE(Press(&dialog->confirmBtn->object()));
  EXPECT_TRUE(dialog->isFading);
  EXPECT_EQ(calls, (std::vector<std::string>{"confirm"}));
  // The fade takes 18 frames. After 17 the hide callback must still be waiting, and the next frame
  // runs it.
  Frames(17);
  EXPECT_EQ(calls.size(), 1u);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "hide"}));
  EXPECT_FALSE(dialog->object().activeSelf());
}

TEST_F(HUDTest, AClosingDialogTakesNoMorePressesUntilItIsGone) {
  int confirmed = 0, cancelled = 0, hidden = 0;
  HUDMessage m = WithButtons("观看视频");
  m.CloseBtnEnable = true;
  m.ConfirmAction = [&] { ++confirmed; };
  m.CancelAction = [&] { ++cancelled; };
  m.HideAction = [&] { ++hidden; };
  HUDWnd* dialog = HUDMgr::ShowHUD(m);
  ASSERT_TRUE(Press(&dialog->confirmBtn->object()));
  // A second tap in the same frame, then taps during the fade, on every button.
  for (int frame = 0; frame < 17; ++frame) {
    // The first round presses before any frame has run, which is the double tap. The 17 rounds
    // leave the fade one frame short of its end.
    Press(&dialog->confirmBtn->object());
    Press(&dialog->cancleBtn->object());
    Press(&dialog->closeBtn->object());
    Frames(1);
  }
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  Frames(1);
  // The 18th frame ends the fade even after all those presses. Had one of them restarted it, the
  // dialog would still be open here.
  EXPECT_EQ(hidden, 1);  // one fade, at its usual pace
  EXPECT_FALSE(Active(dialog));

  // Shown again, it takes presses again.
  HUDMgr::ShowHUD(m);
  ASSERT_TRUE(Press(&dialog->cancleBtn->object()));
  EXPECT_EQ(cancelled, 1);
}

TEST_F(HUDTest, ADialogThatMayNotCloseStaysWhileItsButtonsStillRunTheirCallbacks) {
  int confirmed = 0, cancelled = 0;
  HUDMessage m = WithButtons("Locked");
  m.CloseEnable = false;
  m.CloseBtnEnable = true;
  m.ConfirmAction = [&] { ++confirmed; };
  m.CancelAction = [&] { ++cancelled; };
  HUDWnd* dialog = HUDMgr::ShowHUD(m);
  // With closing forbidden no fade begins, so each press is taken, unlike on a dialog that is
  // closing.
  Press(&dialog->confirmBtn->object());
  Press(&dialog->cancleBtn->object());
  Press(&dialog->closeBtn->object());
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 1);
  // 60 frames are more than three times the length of a fade, so a close that had begun would be
  // over.
  Frames(60);
  EXPECT_TRUE(Active(dialog));
  EXPECT_FALSE(dialog->isFading);

  HUDMessage notice("Locked notice", "x");
  notice.CloseEnable = false;
  HUDWnd* stays = HUDMgr::ShowHUD(notice);
  // Twice the 1.5 s after which a notice normally closes itself.
  RunFor(3);
  EXPECT_TRUE(Active(stays));
}

TEST_F(HUDTest, WhileTheGameIsSlowedANoticeWaitsInGameTimeButFadesInFrames) {
  HUDWnd* dialog = HUDMgr::ShowHUD(HUDMessage("Slow", "x"));
  host.clock.SetTimeScale(0.01f);
  // 149 s at a hundredth of normal speed are 1.49 s of game time, just short of the 1.5 s.
  RunFor(149);
  EXPECT_FALSE(dialog->isFading);
  const int more = FramesUntilFading(dialog, 200);
  EXPECT_GT(more, 0);
  // The missing 0.01 s of game time takes one real second at this speed, 60 frames, with one more
  // allowed for rounding. The fade below still takes its 18 frames, as it does not follow the time
  // scale.
  EXPECT_LE(more, 61);
  EXPECT_EQ(FramesUntilClosed(dialog), 18);
}

TEST_F(HUDTest, ANoticeReusedWithinItsTimeIsClosedEarlyByTheEarlierSelfClose) {
  HUDWnd* dialog = HUDMgr::ShowHUD(HUDMessage("Twice", "first"));
  RunFor(1.0);
  EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage("Twice", "second")), dialog);
  const int untilFade = FramesUntilFading(dialog, 200);
  // One second of the first 1.5 s has passed, so 0.5 s or 30 frames remain, plus one for rounding.
  // A wait that began anew with the second request would take 90.
  EXPECT_LE(untilFade, 31);  // 1.5 s after the first showing, not after the second
}

TEST_F(HUDTest, MissingTemplatesLogTheirErrorsAndShowNothing) {
  engine::Assets::UnregisterTemplate("UI/Wnd/HUDParent");
  EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage()), nullptr);
  EXPECT_TRUE(log.Contains("没有获取到 HUD Parent"));
  engine::Assets::UnregisterTemplate("UI/Wnd/HUDWnd");
  // Makes the manager start afresh, so that the second request looks for its templates again and
  // does not go by what the first one found.
  HUDMgr::ResetForTests();
  EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage()), nullptr);
  EXPECT_TRUE(log.Contains("没有获取到 HUD 预制体"));
  EXPECT_EQ(log.lines.back().level, engine::LogLevel::Error);
}

TEST_F(HUDTest, ADialogWithoutCanvasGroupClosesAtOnceWithoutItsHideAction) {
  // Replaces the template under the same path by a dialog built without the group that carries its
  // alpha, so there is nothing to fade.
  engine::Assets::RegisterTemplate("UI/Wnd/HUDWnd", [](engine::World& w) { return BuildDialog(w, false); });
  int hidden = 0;
  HUDMessage m = WithButtons("Flat");
  m.HideAction = [&] { ++hidden; };
  HUDWnd* dialog = HUDMgr::ShowHUD(m);
  dialog->CloseWnd();
  EXPECT_FALSE(dialog->object().activeSelf());
  // Longer than the 18 frames of a fade, so a hide callback that merely came late would show up.
  Frames(30);
  EXPECT_EQ(hidden, 0);
}

class UnlockButtonTest : public HUDTest {
 protected:
  // The button is built without a parent, and the single frame at the end lets it attach before a
  // test presses it.
  UnlockButtonTest() {
    unlock = uibuild::MakeButton(host.world, nullptr, "UnlockBtn", uibuild::Fill(), "解锁")
                 ->object()
                 .AddComponent<HUDShowBtn>();
    unlock->rewardEvent = {[this] { ++unlocked; }};
    Frames(1);
  }
  // Members are initialised before the constructor's body runs, so the videos are in place by the
  // time the button is made.
  RewardedVideos videos{host};
  HUDShowBtn* unlock = nullptr;
  int unlocked = 0;
};

TEST_F(UnlockButtonTest, ConfirmingPlaysARewardedVideoAndACompletedOneRunsTheRewardEvent) {
  ASSERT_TRUE(Press(&unlock->object()));
  // The button keeps the dialog it opened, which is how the test gets hold of it without calling
  // HUDMgr.
  HUDWnd* dialog = unlock->hudwnd.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleText->text(), "提示");
  EXPECT_EQ(dialog->contentText->text(), "要观看视频解锁角色吗");
  EXPECT_EQ(dialog->confirmText->text(), "观看");
  EXPECT_EQ(dialog->cancelText->text(), "取消");
  EXPECT_FALSE(dialog->closeBtn->interactable);

  Press(&dialog->confirmBtn->object());
  EXPECT_EQ(videos.Requests(), 1);
  // Answer 0 gives no reward and answer 1 does. The test tells the two apart with a single
  // request, by checking the count after each.
  videos.Answer(0);
  EXPECT_EQ(unlocked, 0);
  videos.Answer(1);
  EXPECT_EQ(unlocked, 1);
}

TEST_F(UnlockButtonTest, CancelClosesTheDialogAndLogs) {
  Press(&unlock->object());
  HUDWnd* dialog = unlock->hudwnd.get();
  Press(&dialog->cancleBtn->object());
  EXPECT_TRUE(dialog->isFading);
  EXPECT_TRUE(log.Contains("取消观看视频"));
  FramesUntilClosed(dialog);
  EXPECT_FALSE(dialog->object().activeSelf());
  // Checked after the dialog is gone, so a request made at the end of the fade would be noticed
  // too.
  EXPECT_EQ(videos.Requests(), 0);
}

}  // namespace hud_test
