// The menu's account and store buttons, the variant switch and the lifecycle callbacks.
#include <algorithm>
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "content/UiBuild.h"
#include "content/UiTemplates.h"
#include "startup/ActionMonoLife.h"
#include "startup/PlatformMono.h"
#include "startup/PrivacyBtn.h"

namespace startup_test {
namespace {

using Vessa::AdFrame::AdMgr;

// Builds the start-up buttons on a fresh menu canvas, taps them and checks what they show, store,
// log or send to the Android side. Channel, platform and start form have to be set before
// BuildButtons, because each button settles its visibility in its first frame. Bridge() is called
// only where the vendor components should exist; leaving it out reproduces a menu without the boot
// entry. The last tests exercise the variant switch and the lifecycle lists directly, without the
// menu canvas.
class MenuButtons : public StartupTest {
 protected:
  MenuButtons() { RegisterUiTemplates(); }
  // The template registry is static and outlives the test, so the templates are taken out again to
  // keep them from reaching other tests.
  ~MenuButtons() override {
    for (const char* path : {"UI/Wnd/HUDWnd", "UI/Wnd/HUDParent", "Utilities/Toast", "UI/Wnds/LoadingWnd"})
      engine::Assets::UnregisterTemplate(path);
  }

  // The buttons on a fresh menu canvas, after their first frame.
  void BuildButtons() {
    // The old canvas must be gone before the new one is built, or a path such as
    // Menu/StartupBtns/MoreBtn could resolve to the buttons of the previous case.
    if (engine::Object* old = Find("Menu")) host.world.Destroy(old);
    Frames(1);
    {
      // The inner block closes the scope before the next frame, so the buttons are fully built
      // when they decide on their visibility.
      engine::World::BuildScope scope(host.world);
      AddStartupMenuButtons(host.world, uibuild::CanvasRoot(host.world, "Menu", 0),
                            uibuild::At({1, 0}, {-126, 132}, {220, 232}));
    }
    Frames(1);
  }
  // The bridge and the OPPO component, published as the boot entry does.
  HandAnsweredSide& Bridge() {
    // The returned side records each message in order, which is what the tests compare; both
    // GameEntry pointers are set so that the taps find their components.
    HandAnsweredSide& side = UseAndroidSide("");
    GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::OPPOSDK = host.world.CreateObject("OPPOSDK")->AddComponent<OPPOSDKComponent>();
    return side;
  }

  static constexpr const char* kLogOff = "Menu/StartupBtns/LogOffBtn";
  static constexpr const char* kMore = "Menu/StartupBtns/MoreBtn";
  static constexpr const char* kPrivacy = "Menu/StartupBtns/PrivacyBtn";
};

// Channel or platform alone can be enough: channel 3 shows log-off on VivoApk, and HuaweiApk shows
// it on channel 0. HuaweiRpkTest and OppoRpk do not count as their store, and VivoRpk is the one
// case without the privacy button.
TEST_F(MenuButtons, EachButtonShowsOnlyWhereItsChannelOrPlatformNeedsIt) {
  struct Case {
    int channel;
    Platform platform;
    bool logOff, more, privacy;
  } cases[] = {
      {0, Platform::HuaweiRpk, true, false, true},
      {2, Platform::VivoApk, false, false, true},
      {3, Platform::VivoApk, true, false, true},
      {0, Platform::HuaweiApk, true, false, true},
      {0, Platform::HuaweiRpkTest, false, false, true},
      {2, Platform::OppoRpk, false, false, true},
      {0, Platform::OppoApk, false, true, true},
      {1, Platform::VivoRpk, false, true, false},
      // A channel and a stored target outside their tables show neither store button.
      {9, static_cast<Platform>(42), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " " + Vessa::AdFrame::ToString(c.platform));
    PlatformMessage::mChannel = c.channel;
    AdMgr::Instance()->Platform = c.platform;
    BuildButtons();
    EXPECT_EQ(Shown(kLogOff), c.logOff);
    EXPECT_EQ(Shown(kMore), c.more);
    EXPECT_EQ(Shown(kPrivacy), c.privacy);
  }
}

// The channel changes after the first frame and the button must stay, so code that changes the
// channel later has to rebuild the menu.
TEST_F(MenuButtons, VisibilityIsDecidedOnceOnTheFirstFrame) {
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_HUAWEI;
  BuildButtons();
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_VIVO;
  Frames(2);
  EXPECT_TRUE(Shown(kLogOff));
}

TEST_F(MenuButtons, ConfirmedLogOffClearsTheWholeStoreAndQuits) {
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_HUAWEI;
  host.prefs->SetInt("CurrentCoinNum", 1500);
  host.prefs->SetInt("PrivacyWnd", 2);
  host.prefs->SetString("user_uuid", "uuid-1");
  BuildButtons();
  ASSERT_TRUE(Press(kLogOff));
  EXPECT_EQ(TextAt("HUDParent/HUDWnd/titleText"), "是否注销");
  EXPECT_EQ(TextAt("HUDParent/HUDWnd/contentText"), "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
  EXPECT_EQ(TextAt("HUDParent/HUDWnd/confirmBtn/confirmText"), "注销");
  EXPECT_TRUE(Shown("HUDParent/HUDWnd/cancleBtn"));

  ASSERT_TRUE(Press("HUDParent/HUDWnd/confirmBtn"));
  for (const char* key : {"CurrentCoinNum", "PrivacyWnd", "user_uuid"}) EXPECT_FALSE(host.prefs->HasKey(key)) << key;
  EXPECT_TRUE(engine::Application::quitRequested());
  // One clear, with the flush as the very last event: nothing may be written after the clear, and
  // the empty store must reach the disk before the app quits.
  EXPECT_EQ(std::count(events.begin(), events.end(), "pref delete_all "), 1);
  EXPECT_EQ(events.back(), "pref flush =saved");
}

TEST_F(MenuButtons, CancelledLogOffChangesNothing) {
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_HUAWEI;
  host.prefs->SetInt("CurrentCoinNum", 1500);
  BuildButtons();
  ASSERT_TRUE(Press(kLogOff));
  ASSERT_TRUE(Press("HUDParent/HUDWnd/cancleBtn"));
  // A second passes so that a delayed clear or quit would show up too.
  RunFor(1);
  EXPECT_EQ(host.prefs->GetInt("CurrentCoinNum"), 1500);
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(MenuButtons, MoreGamesAsksTheOppoComponentAndPrivacySendsMinusTwoOnEveryTap) {
  HandAnsweredSide& side = Bridge();
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_OPPO;
  BuildButtons();
  ASSERT_TRUE(Press(kMore));
  ASSERT_TRUE(Press(kPrivacy));
  ASSERT_TRUE(Press(kPrivacy));
  // Two privacy taps give two messages, so there is no one-time latch. The store message carries
  // an empty string while -2 carries no payload at all.
  EXPECT_EQ(side.sent, (std::vector<Sent>{{112, ""}, {-2, std::nullopt}, {-2, std::nullopt}}));
}

// A consent start page has no boot entry: the buttons send nothing and say what is missing.
TEST_F(MenuButtons, WithoutTheBridgeTheButtonsSendNothingAndLogWhatIsMissing) {
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_OPPO;
  BuildButtons();
  EXPECT_TRUE(Press(kMore));
  EXPECT_TRUE(Press(kPrivacy));
  EXPECT_FALSE(engine::Application::quitRequested());
  // Counts at Warning level only, so the same text logged at another level would fail the test.
  auto warned = [this](std::string_view part) {
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const testing_support::LogLine& l) {
      return l.level == engine::LogLevel::Warning && l.text.find(part) != std::string::npos;
    });
  };
  EXPECT_EQ(warned("MoreBtn: GameEntry.OPPOSDK is empty"), 1);
  EXPECT_EQ(warned("PrivacyBtn: GameEntry.CommonSDK is empty"), 1);
}

// A consent build has no bridge to ask for the policy: its menu button reopens the game's own
// privacy window for reading, on every platform (a store reviewer must be able to read it again).
TEST_F(MenuButtons, InAConsentBuildThePrivacyButtonReopensThePolicyForReading) {
  // The Android side is present but no GameEntry component is published, so the empty sent list
  // proves that the policy is served inside the game.
  HandAnsweredSide& side = UseAndroidSide("");
  for (const char* form : {"startall", "advise"})
    for (Platform platform : {Platform::VivoApk, Platform::VivoRpk}) {
      SCOPED_TRACE(std::string(form) + " " + Vessa::AdFrame::ToString(platform));
      SetSetting("start", form);
      // VivoRpk hides this button in an ordinary build, as the visibility table shows; a consent
      // start form must override that.
      AdMgr::Instance()->Platform = platform;
      BuildButtons();
      ASSERT_TRUE(Shown(kPrivacy));
      ASSERT_TRUE(Press(kPrivacy));
      Frames(1);
      EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysknow"));
      EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysok"));
      EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysno"));
      // Closing the window also resets the scene for the next pass, whose checks would otherwise
      // see it already open.
      ASSERT_TRUE(Press("PrivacyWnd/Panel/ysknow"));
      EXPECT_FALSE(Shown("PrivacyWnd"));
    }
  EXPECT_TRUE(side.sent.empty());
  EXPECT_FALSE(log.ContainsPart("PrivacyBtn: GameEntry.CommonSDK is empty"));
  EXPECT_FALSE(host.prefs->HasKey("PrivacyWnd"));  // reading stores nothing
}

// The missing button affects the click wiring alone; the VivoRpk rule is applied all the same.
TEST_F(MenuButtons, AButtonComponentWithoutAButtonWiresNothingButStillHidesItself) {
  AdMgr::Instance()->Platform = Platform::VivoRpk;
  engine::Object* plain = uibuild::Node(host.world, nullptr, "Plain", uibuild::Fill());
  plain->AddComponent<PrivacyBtn>();
  Frames(1);
  EXPECT_FALSE(plain->activeSelf());
}

TEST_F(MenuButtons, PlatformMonoShowsTheAndroidVariantAndSetsTheReferenceResolutionByOrientation) {
  struct Case {
    int width, height;
    engine::Vec2 reference;
  } cases[] = {{720, 720, engine::Screen::kReference},
               {720, 1280, engine::Screen::kReferencePortrait},
               {1280, 720, engine::Screen::kReference}};
  for (const Case& c : cases) {
    // Packs both sizes into one number for the trace: 720 by 1280 reads 7201280.
    SCOPED_TRACE(c.width * 10000 + c.height);
    engine::Screen::width = c.width;
    engine::Screen::height = c.height;
    engine::Object* android = uibuild::CanvasRoot(host.world, "Android", 0);
    // Starts in the opposite state, Android off and web on, so both checks below need the
    // component to act.
    android->SetActive(false);
    engine::Object* web = uibuild::CanvasRoot(host.world, "Web", 0);
    engine::Object* holder = host.world.CreateObject("Platform");
    // Kept inactive while the fields are set, because the component does its work as it wakes; on
    // an active object it would run with null fields.
    holder->SetActive(false);
    auto* mono = holder->AddComponent<PlatformMono>();
    mono->AndroidGO = android;
    mono->WebGLGO = web;
    mono->AndroidCanvasScaler = android->GetComponent<engine::CanvasScaler>();
    mono->WebCanvasScaler = web->GetComponent<engine::CanvasScaler>();
    holder->SetActive(true);  // created now, with its fields set
    EXPECT_TRUE(android->activeSelf());
    EXPECT_FALSE(web->activeSelf());
    EXPECT_EQ(mono->AndroidCanvasScaler->referenceResolution, c.reference);
    EXPECT_EQ(mono->WebCanvasScaler->referenceResolution, c.reference);
    for (engine::Object* o : {android, web, holder}) host.world.Destroy(o);
    Frames(1);
  }
}

// Awake and start run once, while enable and disable follow each toggle. Destroying an active
// object disables it first, which gives the final disable before destroy.
TEST_F(MenuButtons, ActionMonoLifeRunsEachListAtItsMomentOfTheComponentsLife) {
  std::vector<std::string> calls;
  auto record = [&calls](const char* what) { return [&calls, what] { calls.push_back(what); }; };
  engine::Object* object = host.world.CreateObject("Life");
  object->SetActive(false);
  auto* life = object->AddComponent<ActionMonoLife>();
  // The null entry must be skipped, not called; an empty std::function throws when invoked.
  life->AwakeAction = {record("awake"), nullptr};
  life->OnEnableAction = {record("enable")};
  life->StartAction = {record("start"), record("start 2")};
  life->OnDisableAction = {record("disable")};
  life->OnDestroyAction = {record("destroy")};

  object->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"awake", "enable"}));
  // Two frames show that the start list runs once and is not repeated in the second.
  Frames(2);
  object->SetActive(false);
  object->SetActive(true);
  host.world.Destroy(object);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"awake", "enable", "start", "start 2", "disable", "enable", "disable",
                                             "destroy"}));
}

}  // namespace
}  // namespace startup_test
