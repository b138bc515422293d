// What the simulated Android side shows in the player: banner, native card, splash, rewarded
// video with countdown and skip, more-games and privacy pages, fed by the bridge's outbound
// messages and the side's replies.
#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "adplacement/NativeAdSlot.h"
#include "engine/AndroidSide.h"
#include "engine/ui/UiDrawList.h"
#include "platform/sim/SimulatedAndroidSide.h"
#include "player/AndroidScreens.h"
#include "player/NativeCardRoom.h"
#include "player/TraceFanOut.h"

namespace {

using namespace player_test;

// Stands in for the bridge's receiver: records the replies that reach it by name.
class Inbox : public engine::Component {
 public:
  bool OnMessage(std::string_view operation, const std::string& argument) override {
    texts.push_back(argument);
    return true;
  }
  std::vector<std::string> texts;
};

class AndroidScreensTest : public ::testing::Test {
 protected:
  static SimulatedAndroidSide* Install(engine::Host& host) {
    auto side = std::make_unique<SimulatedAndroidSide>(host, nlohmann::ordered_json::object());
    SimulatedAndroidSide* raw = side.get();
    host.SetAndroid(std::move(side));
    return raw;
  }
  // What the bridge does with an outbound message: trace it, then hand it to the side.
  void Send(int id, std::optional<std::string> payload = std::string()) {
    engine::Trace::AndroidOut(id, payload);
    side->SendGameMessageToPlatform(id, payload);
  }
  void RunFor(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      host.Frame(1.0 / 60);
      screens.Update(1.0 / 60);
    }
  }
  bool Tap(float x, float y) {
    screens.Layout(1280, 720, room);
    return screens.Press(x, y);
  }
  // Taps the centre of the item with that text.
  bool TapItem(std::string_view text) {
    for (const OverlayItem& item : screens.Layout(1280, 720, room))
      if (item.text == text)
        return screens.Press(item.rect.x + item.rect.width / 2, item.rect.y + item.rect.height / 2);
    ADD_FAILURE() << "no item \"" << text << "\" on screen";
    return false;
  }

  engine::Host host;
  Inbox* inbox = host.world.CreateObject(std::string(engine::AndroidSide::kReceiverName))->AddComponent<Inbox>();
  SimulatedAndroidSide* side = Install(host);
  AndroidScreens screens{side};
  TraceFanOut fanOut{{&screens}};
  NativeCardPlace room;  // where the game keeps and leaves room for a native card
};

TEST_F(AndroidScreensTest, ABannerRequestShowsAStripAtTheBottomWithItsPlacementIdThatTakesPresses) {
  Send(203, std::string("banner-77"));
  ASSERT_TRUE(screens.bannerShown());
  EXPECT_EQ(screens.bannerId(), "banner-77");
  bool labelled = false;
  for (const OverlayItem& item : screens.Layout(1280, 720)) {
    labelled = labelled || item.text.find("banner-77") != std::string_view::npos;
    EXPECT_EQ(item.rect.y, 0) << "the strip sits at the bottom";
  }
  EXPECT_TRUE(labelled);
  EXPECT_TRUE(Tap(640, 10));
  EXPECT_FALSE(Tap(640, 400)) << "above the strip the game takes the press";
}

TEST_F(AndroidScreensTest, ANativeCardIsDrawnOnlyInsideTheRoomTheGameLeavesAndItsCloseButtonClosesIt) {
  const engine::Rect slot{700, 200, 440, 260};
  for (int id : {104, 304, 504, 210}) {
    SCOPED_TRACE(id);
    Send(id, std::string("native-") + std::to_string(id));
    ASSERT_TRUE(screens.nativeShown());
    room = {{1, 1}, std::nullopt};
    EXPECT_TRUE(screens.Layout(1280, 720, room).empty()) << "while its screen is covered the card waits";
    EXPECT_FALSE(screens.nativeDrawn());
    EXPECT_TRUE(screens.nativeShown());
    room.room = slot;
    for (const OverlayItem& item : screens.Layout(1280, 720, room)) {
      EXPECT_GE(item.rect.x, slot.x);
      EXPECT_GE(item.rect.y, slot.y);
      EXPECT_LE(item.rect.x + item.rect.width, slot.x + slot.width);
      EXPECT_LE(item.rect.y + item.rect.height, slot.y + slot.height);
    }
    EXPECT_FALSE(Tap(640, 360)) << "outside the room the game takes the press";
    EXPECT_TRUE(TapItem("关闭"));
    EXPECT_FALSE(screens.nativeShown());
  }
  Send(110, std::string("oppo-native-banner"));
  EXPECT_FALSE(screens.nativeShown()) << "OPPO's event 10 is not the native card";
}

// A card goes only where it was asked for: into the screen that came up with its request, never
// into a later, unrelated one (a coin prompt), and never with no screen at all.
TEST_F(AndroidScreensTest, ANativeCardStaysWithTheScreenThatCameUpWithItsRequest) {
  World& world = host.world;
  engine::Screen::Reset();
  auto screen = [&world](std::string name, int order) {
    Object* canvas = MakeCanvas(world, name, order);
    MakeImage(world, canvas, name + "Panel", {0, 0, 1280, 720}, {0.1f, 0.1f, 0.1f, 1});
    MakeRect(world, canvas, name + "Slot", 0, -160, 440, 260)->AddComponent<Vessa::AdFrame::NativeAdSlot>();
    return canvas;
  };
  engine::UiDrawList ui;
  auto layout = [&] {
    ui.Build(world);
    screens.Layout(1280, 720, NativeCardRoom(world, ui, screens));
  };

  // Asked for in the menu, where no screen leaves room (a loop's card): dropped, not kept for the
  // next dialog.
  Send(304, std::string("loop-native"));
  layout();
  EXPECT_FALSE(screens.nativeShown());
  host.Frame(1.0 / 60);
  Object* prompt = screen("CoinPrompt", 500);
  layout();
  EXPECT_FALSE(screens.nativeDrawn()) << "the coin prompt did not ask for a card";
  prompt->SetActive(false);
  host.Frame(1.0 / 60);

  // Asked for by the pause window as it comes up: kept with it, waiting under a prompt over it.
  Object* pause = screen("Pause", 200);
  Send(304, std::string("pause-native"));
  layout();
  EXPECT_TRUE(screens.nativeDrawn());
  host.Frame(1.0 / 60);
  prompt->SetActive(true);
  layout();
  EXPECT_TRUE(screens.nativeShown());
  EXPECT_FALSE(screens.nativeDrawn()) << "covered by the prompt, the card waits";
  host.Frame(1.0 / 60);
  prompt->SetActive(false);
  layout();
  EXPECT_TRUE(screens.nativeDrawn()) << "back in the pause window";
  host.Frame(1.0 / 60);
  pause->SetActive(false);
  prompt->SetActive(true);
  layout();
  EXPECT_FALSE(screens.nativeShown()) << "the card went with the pause window";
}

TEST_F(AndroidScreensTest, VivosInterstitialCoversTheWholeScreenUntilClosed) {
  Send(204, std::string("insert-1"));
  EXPECT_FALSE(screens.nativeShown());
  ASSERT_TRUE(screens.interstitialShown());
  EXPECT_TRUE(Tap(10, 700)) << "the game takes no press while it is up";
  EXPECT_TRUE(TapItem("关闭"));
  EXPECT_FALSE(screens.interstitialShown());
  EXPECT_FALSE(Tap(640, 360));
}

TEST_F(AndroidScreensTest, AHeldVideoCountsDownAndIsAnsweredWithCodeOneWhenItEnds) {
  side->SetHoldVideos(true);
  Send(205, std::string("video-1"));
  ASSERT_TRUE(screens.videoShown());
  RunFor(AndroidScreens::kVideoSeconds - 0.5);
  EXPECT_TRUE(screens.videoShown());
  EXPECT_TRUE(inbox->texts.empty()) << "held: the timer rule does not answer it";
  RunFor(0.6);
  EXPECT_FALSE(screens.videoShown());
  EXPECT_EQ(inbox->texts, std::vector<std::string>{R"({"iMsgId":205,"iPararm1":1})"});
}

TEST_F(AndroidScreensTest, SkippingAHeldVideoRepliesCodeZero) {
  side->SetHoldVideos(true);
  Send(305, std::string("video-2"));
  RunFor(1);
  EXPECT_TRUE(TapItem("跳过"));
  RunFor(0.1);
  EXPECT_FALSE(screens.videoShown());
  EXPECT_EQ(inbox->texts, std::vector<std::string>{R"({"iMsgId":305,"iPararm1":0})"});
  RunFor(AndroidScreens::kVideoSeconds);
  EXPECT_EQ(inbox->texts.size(), 1u) << "one reply per video";
}

TEST_F(AndroidScreensTest, AVideoThatIsNotHeldClosesWhenTheSidesReplyArrives) {
  Send(205, std::string("video-3"));
  RunFor(0.3);
  EXPECT_TRUE(screens.videoShown());
  // It counts down to the side's reply, not to a video of its own length.
  EXPECT_NEAR(screens.videoSecondsLeft(), SimulatedAndroidSide::kDefaultDelay - 0.3, 0.02);
  bool counted = false;
  for (const OverlayItem& item : screens.Layout(1280, 720)) counted = counted || item.text == "剩余 1 秒";
  EXPECT_TRUE(counted);
  EXPECT_TRUE(Tap(100, 600)) << "a full-screen video takes every press";
  RunFor(0.3);
  EXPECT_FALSE(screens.videoShown());
  EXPECT_EQ(inbox->texts, std::vector<std::string>{R"({"iMsgId":205,"iPararm1":1})"});
}

TEST_F(AndroidScreensTest, TheSplashShowsForItsTimeAndATapEndsItEarly) {
  Send(206);
  EXPECT_TRUE(screens.splashShown());
  RunFor(AndroidScreens::kSplashSeconds + 0.1);
  EXPECT_FALSE(screens.splashShown());
  Send(106);
  EXPECT_TRUE(Tap(640, 360));
  EXPECT_FALSE(screens.splashShown());
}

TEST_F(AndroidScreensTest, MoreGamesAndPrivacyPagesOpenAndGoBack) {
  struct Case {
    int id;
    AndroidScreens::Page page;
  };
  for (Case c : {Case{112, AndroidScreens::Page::MoreGames}, Case{-2, AndroidScreens::Page::Privacy},
                 Case{410, AndroidScreens::Page::Privacy}}) {
    Send(c.id, c.id == -2 ? std::nullopt : std::optional<std::string>(""));
    EXPECT_EQ(screens.page(), c.page) << c.id;
    EXPECT_TRUE(TapItem("返回")) << c.id;
    EXPECT_EQ(screens.page(), AndroidScreens::Page::None) << c.id;
  }
}

TEST_F(AndroidScreensTest, MessagesWithNothingToShowLeaveTheScreenClear) {
  for (int id : {201, 202, 207, 295, 101, 601, 99, 0, 700, -1}) Send(id, std::string("x"));
  EXPECT_TRUE(screens.Layout(1280, 720).empty());
  EXPECT_FALSE(Tap(640, 360));
}

}  // namespace
