// Toasts: placement by the nine positions (and the fallback), strip widths, the rise and fade in
// game time, and self-destruction; missing templates.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "uiframework/Toast.h"

namespace toast_test {

using namespace ui_test;

class ToastTest : public UiTest {
 protected:
  std::vector<Toast*> Toasts() const { return host.world.FindAll<Toast>(); }
  static engine::RectTransform* Rect(engine::Object& o) { return o.GetComponent<engine::RectTransform>(); }
  static engine::RectTransform* Bg(Toast* t) { return Rect(t->toastBg->object()); }
  // Frames until no toast is left; returns the unscaled seconds they took.
  double SecondsUntilGone(int limit = 2000) {
    const double start = host.clock.unscaledTime();
    for (int i = 0; i < limit && !Toasts().empty(); ++i) Frames(1);
    return host.clock.unscaledTime() - start;
  }
};

TEST_F(ToastTest, PlacedByTheNinePositionsAndAnyOtherValueLikeBottom) {
  // The root spans the 1280 x 720 canvas: W/5 = 256, 2H/5 = 288.
  struct Case {
    int pos;
    engine::Vec2 at;
  };
  const std::vector<Case> cases = {{0, {0, 0}},      {1, {0, 288}},  {2, {256, 288}},   {3, {256, 0}},
                                   {4, {256, -288}}, {5, {0, -288}}, {6, {-256, -288}}, {7, {-256, 0}},
                                   {8, {-256, 288}}, {9, {0, -288}}, {-1, {0, -288}}};
  for (const Case& c : cases) {
    ToastObj request;
    request.text = "at " + std::to_string(c.pos);
    request.pos = static_cast<ToastPos>(c.pos);
    Toast::MakeToast(request);
    Toast* toast = Toasts().back();
    EXPECT_EQ(Bg(toast)->anchoredPosition, c.at) << c.pos;
    EXPECT_EQ(Rect(toast->object())->anchoredPosition, c.at) << c.pos;
    EXPECT_EQ(toast->toastText->text(), request.text);
    EXPECT_TRUE(toast->object().parent() == nullptr && !toast->object().persistent());
  }
  EXPECT_EQ(Toasts().size(), cases.size());  // not queued: all on screen at once
}

TEST_F(ToastTest, ShowToastIsCentredWithAHalfWidthStripAndIsGoneAfterAboutTwoPointThreeSeconds) {
  Toast::showToast("abc", ToastLength::LENGTH_SHORT);
  Toast* toast = Toasts().front();
  EXPECT_EQ(toast->toastText->text(), "abc");
  EXPECT_EQ(Bg(toast)->anchoredPosition, (engine::Vec2{0, 0}));
  EXPECT_FLOAT_EQ(Bg(toast)->width(), 640);
  EXPECT_FLOAT_EQ(Bg(toast)->height(), 80);

  // At full opacity the strip rises 100 units in 2 s, then another 100 while fading for 0.3 s:
  // where it is drawn (its rectangle on the canvas) moves, not only its position field.
  engine::RectTransform* strip = Bg(toast);
  const float drawnAt = strip->CanvasRect().y;
  RunFor(1.0);
  EXPECT_NEAR(strip->anchoredPosition.y, 50, 2);
  EXPECT_NEAR(strip->CanvasRect().y - drawnAt, 50, 2);
  EXPECT_EQ(strip->object().GetComponent<engine::CanvasGroup>()->alpha, 1);
  RunFor(1.15);
  EXPECT_NEAR(strip->CanvasRect().y - drawnAt, 150, 15);  // a frame or two behind: the frame time lags
  EXPECT_NEAR(strip->object().GetComponent<engine::CanvasGroup>()->alpha, 0.5f, 0.15f);
  EXPECT_NEAR(2.15 + SecondsUntilGone(), 2.3, 0.05);
}

TEST_F(ToastTest, StripWidthFollowsTheLengthAndAnUnknownLengthKeepsTheTemplateSize) {
  Toast::debugToast("debug");
  EXPECT_FLOAT_EQ(Bg(Toasts().back())->width(), 1280);
  EXPECT_EQ(Bg(Toasts().back())->anchoredPosition, (engine::Vec2{0, 0}));
  ToastObj odd;
  odd.length = static_cast<ToastLength>(7);
  Toast::MakeToast(odd);
  EXPECT_FLOAT_EQ(Bg(Toasts().back())->width(), 300);
  EXPECT_FLOAT_EQ(Bg(Toasts().back())->height(), 60);
}

TEST_F(ToastTest, ZeroDurationSkipsTheRiseAndOnlyFades) {
  ToastObj request;
  request.duration = 0;
  request.pos = ToastPos::CENTER;
  Toast::MakeToast(request);
  EXPECT_EQ(Bg(Toasts().front())->anchoredPosition, (engine::Vec2{0, 100}));
  EXPECT_NEAR(SecondsUntilGone(), 0.3, 0.05);
}

TEST_F(ToastTest, WhileTheGameIsSlowedAToastLastsAHundredTimesLonger) {
  host.clock.SetTimeScale(0.01f);
  Frames(1);
  Toast::showToast("slow", ToastLength::LENGTH_LONG);
  EXPECT_NEAR(SecondsUntilGone(20000), 230, 1);
}

TEST_F(ToastTest, AMissingTemplateOrComponentLogsItsError) {
  engine::Assets::RegisterTemplate("Utilities/Toast", [](engine::World& w) { return w.CreateObject("NoToast"); });
  Toast::showToast("x", ToastLength::LENGTH_SHORT);
  EXPECT_TRUE(log.Contains("Toast 预制体上没有找到 Toast 脚本"));
  Frames(1);
  EXPECT_NE(host.world.FindObject("NoToast"), nullptr);  // left as it was made
  engine::Assets::UnregisterTemplate("Utilities/Toast");
  Toast::showToast("x", ToastLength::LENGTH_SHORT);
  EXPECT_TRUE(log.Contains("没有获取到 Toast 预制体"));
}

}  // namespace toast_test
