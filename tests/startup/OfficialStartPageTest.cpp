// The official start page: the advisory line and icons, the protocol text, the vendor chain with
// its result callbacks, the HUAWEI login page, and the menu loaded behind the advisory page.
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "boot/SceneComponent.h"
#include "boot/UIComponent.h"
#include "engine/ui/RectTransform.h"

namespace startup_test {
namespace {

// Boots the official page against an Android side whose replies the test gives by hand, and
// follows the vendor chain step by step: ad init, game centre, and on HUAWEI a login, then a 3 s
// wait and the menu. Boot installs the side before the page starts, so the first message is
// already recorded. Replies take effect over a frame, which is why Reply is followed by Frames(1)
// before the sent list is compared. The vendor messages carry the channel in their hundreds, such
// as 201 for channel 2 and 301 for channel 3.
class OfficialStartPage : public StartupTest {
 protected:
  HandAnsweredSide& Boot(std::string info) {
    HandAnsweredSide& side = UseAndroidSide(std::move(info));
    Start("official");
    return side;
  }
  // Taken from the published GameEntry pointer, so it is meaningful once scene 0 has been loaded.
  UIComponent* Page() const { return GameEntry::UI.get(); }
};

TEST_F(OfficialStartPage, VivoReleaseStoresIsAgreeThenRunsTheChainAndLoadsTheMenu3SecondsAfterTheLastReply) {
  HandAnsweredSide& side = Boot(Info("public_server", 2));
  // The order matters: the agreement is recorded before the first message reaches the vendor.
  EXPECT_EQ(events, (std::vector<std::string>{"pref set IsAgree=1", "out 201"}));
  EXPECT_EQ(side.sent.front(), (Sent{201, std::nullopt}));

  Reply(201, 1);
  Frames(1);
  // One positive ad init reply releases two messages, 206 and then the game centre request 202;
  // the chain now waits for the reply to 202.
  EXPECT_EQ(side.sent, (std::vector<Sent>{{201, std::nullopt}, {206, ""}, {202, std::nullopt}}));
  EXPECT_TRUE(log.Contains("安卓传来信息 广告 : 1"));

  Reply(202, 1);
  Frames(1);
  EXPECT_TRUE(log.Contains("安卓传来信息 游戏中心 : 1"));
  // The chain is through: the ad manager starts now, 3 s before the menu, and sends the vendor its
  // configuration (event 95) after the chain's messages.
  EXPECT_TRUE(Vessa::AdFrame::AdMgr::hasInit());
  EXPECT_EQ(SentIds(side), (std::vector<int>{201, 206, 202, 295}));
  // The 3 s count from the last reply, not from the boot: still scene 0 at 2.95 s, the menu at
  // 3.05 s.
  RunFor(2.95);
  EXPECT_EQ(Scene(), 0);
  RunFor(0.1);
  EXPECT_EQ(Scene(), 1);
  // Entering the menu adds nothing to the four messages already sent.
  EXPECT_EQ(side.sent.size(), 4u);

  // The boot objects are kept; the advisory page covered the load and is hidden now.
  EXPECT_NE(Find("MenuRoot"), nullptr);
  engine::Object* boot = Find("GameEntry");
  ASSERT_NE(boot, nullptr);
  EXPECT_TRUE(boot->persistent());
  EXPECT_TRUE(GameEntry::VIVOSDK && GameEntry::CommonSDK && GameEntry::Scene && GameEntry::UI);
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise"));
}

TEST_F(OfficialStartPage, TheAdvisoryPageCoversTheSceneUntilItHasLoaded) {
  Boot(Info("dev_server", 2));
  // One second is well inside the 3 s delay, so the load below comes from gameIn() and not from
  // the timer.
  RunFor(1);
  // Hidden by hand to prove that gameIn() brings the page back as a cover before it starts
  // loading.
  Page()->pag_Advise->SetActive(false);
  Page()->gameIn();
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise"));
  EXPECT_TRUE(Find("GameEntry")->persistent());
  Frames(1);
  EXPECT_EQ(Scene(), 1);
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise"));
}

TEST_F(OfficialStartPage, DevelopmentBuildGoesToTheMenuAfterTheDelayWithoutAnyVendorMessage) {
  HandAnsweredSide& side = Boot(Info("dev_server", 2));
  EXPECT_EQ(host.prefs->GetInt("IsAgree"), 1);
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Protocol"));
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise/AdviseCommon"));
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise/vivoImage"));
  RunFor(2.95);
  EXPECT_EQ(Scene(), 0);
  RunFor(0.1);
  EXPECT_EQ(Scene(), 1);
  // No vendor message; the ad manager, started at once, sends its configuration only.
  EXPECT_EQ(SentIds(side), (std::vector<int>{295}));
}

// Only a reply of 1 moves on; 0, 2 and -1 all leave the chain at its step and the menu closed.
TEST_F(OfficialStartPage, AResultOtherThanOneStopsTheChainWhereItIs) {
  struct Case {
    std::vector<std::pair<int, int>> replies;
    std::vector<int> sent;
  } cases[] = {
      {{{201, 0}}, {201}},
      {{{201, 1}, {202, 2}}, {201, 206, 202}},
      {{{301, 1}, {302, -1}}, {301, 302}},  // HUAWEI: no login after a failed game centre
  };
  for (const Case& c : cases) {
    // Integer division recovers the channel from the first expected message: 301 / 100 is 3.
    const int channel = c.sent.front() / 100;
    HandAnsweredSide& side = Boot(Info("public_server", channel));
    for (auto [id, code] : c.replies) {
      Reply(id, code);
      Frames(1);
    }
    // Longer than the 3 s entry delay, so a chain that went on by mistake would have reached the
    // menu.
    RunFor(4);
    EXPECT_EQ(SentIds(side), c.sent);
    EXPECT_EQ(Scene(), 0);
  }
}

TEST_F(OfficialStartPage, HuaweiFailedLoginShowsTheLoginPageAndBtnEnterLogsInAgain) {
  HandAnsweredSide& side = Boot(Info("public_server", 3));
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise/AdviseHUAWEI"));
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise/AdviseCommon"));
  Reply(301, 1);
  Frames(1);
  Reply(302, 1);
  Frames(1);
  EXPECT_EQ(SentIds(side), (std::vector<int>{301, 302, 307}));
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_hwlogin"));

  // Two rounds show that the login can fail repeatedly; each press hides the page and sends one
  // more 307, which takes the list from 3 messages to 5.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Reply(307, 0);
    Frames(1);
    EXPECT_TRUE(Shown("GameEntry/Canvas/pag_hwlogin/BtnEnter"));
    ASSERT_TRUE(Press("GameEntry/Canvas/pag_hwlogin/BtnEnter"));
    EXPECT_FALSE(Shown("GameEntry/Canvas/pag_hwlogin"));
    EXPECT_EQ(side.sent.back(), (Sent{307, std::nullopt}));
  }
  EXPECT_EQ(side.sent.size(), 5u);

  Reply(307, 1);
  Frames(1);
  // Success adds two: 306 at index 5 and then the ad manager's configuration.
  ASSERT_EQ(side.sent.size(), 7u);
  EXPECT_EQ(side.sent[5], (Sent{306, ""}));
  RunFor(3.1);
  EXPECT_EQ(Scene(), 1);
}

TEST_F(OfficialStartPage, BtnExitOfTheLoginPageQuitsTheApp) {
  Boot(Info("public_server", 3));
  Reply(301, 1);
  Frames(1);
  Reply(302, 1);
  Frames(1);
  Reply(307, 0);
  Frames(1);
  ASSERT_TRUE(Press("GameEntry/Canvas/pag_hwlogin/BtnExit"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(OfficialStartPage, EachStoreStartsItsOwnChainAndShowsItsOfficialImages) {
  struct Case {
    int channel;
    // The first entry doubles as the reply to give; OPPO has a message between init and game
    // centre, the other two go straight on.
    std::vector<int> afterAdInit;  // sent up to the game centre, once the ad init answers 1
    const char* image;
    const char* protocolImage;
  } cases[] = {
      {1, {101, 106, 102}, "oppoImage", "oppopro"},
      {4, {401, 402}, "ohayooImage", "ohayoopro"},
      {5, {501, 502}, "xiaomiImage", "xiaomipro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    HandAnsweredSide& side = Boot(Info("public_server", c.channel));
    const std::string advise = "GameEntry/Canvas/pag_Advise/";
    EXPECT_TRUE(Shown(advise + c.image));
    EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise/AdviseCommon"));
    // activeSelf() reads the object's own switch, so the answer does not depend on whether the
    // protocol page above it is visible.
    EXPECT_TRUE(Find("GameEntry/Canvas/pag_Protocol/rt_mask/rt_content/" + std::string(c.protocolImage))->activeSelf());
    EXPECT_FALSE(Find("GameEntry/Canvas/pag_Protocol/rt_mask/rt_content/text_protocol")->activeSelf());
    Reply(c.afterAdInit.front(), 1);
    Frames(1);
    EXPECT_EQ(SentIds(side), c.afterAdInit);
  }
}

// 0 and 6 lie on either side of the store channels 1 to 5; the page must still be readable, but
// with no chain running the menu is not entered.
TEST_F(OfficialStartPage, ChannelsWithoutAStoreShowThePageAndStartNothing) {
  for (int channel : {0, 6}) {
    HandAnsweredSide& side = Boot(Info("public_server", channel));
    EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise/AdviseCommon"));
    EXPECT_TRUE(Find("GameEntry/Canvas/pag_Protocol/rt_mask/rt_content/text_protocol")->activeSelf());
    RunFor(4);
    EXPECT_TRUE(side.sent.empty());
    EXPECT_EQ(Scene(), 0);
  }
}

TEST_F(OfficialStartPage, OnlyTheConfiguredAgeIconIsShown) {
  const std::pair<Age, const char*> cases[] = {{Age::Age_8, "8"}, {Age::Age_12, "12"}, {Age::Age_16, "16"}};
  for (auto [age, shown] : cases) {
    AdParam record;
    record.platform = Platform::VivoApk;
    record.startAllData.age = age;
    WriteConfig(record);
    Boot(Info("public_server", 2));
    for (const char* icon : {"8", "12", "16"})
      EXPECT_EQ(Shown(std::string("GameEntry/Canvas/pag_Advise/age/") + icon), std::string(icon) == shown) << icon;
  }
}

TEST_F(OfficialStartPage, TheAdvisoryLineComesFromTheConfigurationAndAnEmptyCompanyHidesIt) {
  AdParam record;
  record.platform = Platform::VivoApk;
  record.startAllData.company = "著作权人：测试公司";
  record.startAllData.accession = "登记号：2025SR1";
  WriteConfig(record);
  Boot(Info("public_server", 2));
  EXPECT_EQ(TextAt("GameEntry/Canvas/pag_Advise/adviseComp"), "著作权人：测试公司");
  EXPECT_EQ(TextAt("GameEntry/Canvas/pag_Advise/adviseComp/adviseNUM"), "登记号：2025SR1");
  EXPECT_TRUE(Page()->adviseNUM);

  // The registration number stays set from above, so the hidden line is due to the empty company
  // alone.
  record.startAllData.company = "";
  WriteConfig(record);
  Boot(Info("public_server", 2));
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise/adviseComp"));
  EXPECT_FALSE(Page()->adviseNUM);
}

TEST_F(OfficialStartPage, AMissingConfigurationIsLoggedAndTheScenesValuesStay) {
  RemoveConfig();
  Boot(Info("public_server", 2));
  EXPECT_TRUE(log.Contains("广告参数SO没找到"));
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise/age/12"));
  EXPECT_FALSE(Shown("GameEntry/Canvas/pag_Advise/adviseComp"));
  // The missing configuration does not stop the chain: the ad init still goes out.
  EXPECT_EQ(SentIds(*static_cast<HandAnsweredSide*>(host.android())), (std::vector<int>{201}));
}

TEST_F(OfficialStartPage, ProtocolPlaceholdersTakeTheCompanyAndTheContactNumber) {
  struct Case {
    const char* text;
    const char* company;
    const char* qq;
    const char* filled;
  } cases[] = {
      {"@Pararm1 运营，@Pararm1 负责；QQ @Pararm2", "Vessa", "10000", "Vessa 运营，Vessa 负责；QQ 10000"},
      {"QQ：@Pararm2。", "Vessa", "", "QQ：。"},
      {"没有占位符", "Vessa", "10000", "没有占位符"},
  };
  UseAndroidSide("");
  for (const Case& c : cases) {
    // Channel 0 starts no vendor chain, which leaves the text as the one thing under test. The
    // cast is needed to reach the info field of the hand-answered side.
    static_cast<HandAnsweredSide*>(host.android())->info = Info("public_server", 0, c.company, c.qq);
    SetSetting("start", "official");
    host.world.LoadSceneAsync(0);
    host.world.ProcessSceneLoads();
    // Replaced after the load but before the first frame, which fills the placeholders. Every
    // occurrence is filled, and an empty number leaves just the surrounding text, as in the second
    // case.
    Page()->text_protocol->SetText(c.text);
    Frames(1);
    EXPECT_EQ(Page()->text_protocol->text(), c.filled);
  }
}

TEST_F(OfficialStartPage, AgreeingByHandRecordsItClosesTheProtocolAndStartsTheAdInit) {
  // Channels 2 and 5 repeat their ad init, while channel 4 sends nothing when the button is
  // pressed.
  for (auto [channel, sent] : std::vector<std::pair<int, std::vector<int>>>{{2, {201}}, {4, {}}, {5, {501}}}) {
    // While the chain waits for the ad SDK, agreeing asks it again.
    HandAnsweredSide& side = Boot(Info("public_server", channel));
    side.sent.clear();
    UIComponent* page = Page();
    // Booting has already stored the agreement, so it is deleted to prove that the button writes
    // it again.
    host.prefs->DeleteKey("IsAgree");
    page->pag_Protocol->SetActive(true);
    // A scrolled position of -300 makes the return to the top visible in the check below.
    page->rt_content->anchoredPosition = {0, -300};
    page->OnClickBtnOK();
    EXPECT_EQ(host.prefs->GetInt("IsAgree"), 1);
    EXPECT_FALSE(page->pag_Protocol->activeSelf());
    EXPECT_FALSE(page->pag_btn->activeSelf());
    EXPECT_TRUE(page->btn_close->object().activeSelf());
    EXPECT_EQ(page->rt_mask->offsetMin(), (engine::Vec2{20, 10}));
    EXPECT_EQ(page->rt_content->anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_EQ(SentIds(side), sent);
  }
}

// The start-up chain runs once per launch. The vendor components call a stored callback for every
// reply of its kind; a reply that comes after the chain has moved past its step (a duplicate, a
// late answer, a flood) changes nothing, is logged once per step, and the menu is entered once.
struct ChainCase {
  const char* name;
  int channel;
  std::vector<std::vector<std::pair<int, int>>> frames;  // the replies of each frame
  std::vector<int> sent;  // the chain's messages, then the ad manager's configuration it starts
  // Counts the steps that received a late reply, not the late replies themselves.
  int lateWarnings;
};

// Adds a count of menu loads and of late-reply warnings to the page fixture. It also serves plain
// TEST_F tests, which have no case and must not call GetParam().
class ChainRunsOnce : public OfficialStartPage, public ::testing::WithParamInterface<ChainCase> {
 protected:
  ChainRunsOnce() {
    // Counts loads of scene 1 alone, since the final scene index would not reveal that the menu
    // was loaded twice.
    host.world.onSceneLoaded = [this](int index, std::string_view) { menuLoads += index == 1; };
    host.world.RegisterScene(2, "Game", [](engine::World& w) { w.CreateObject("LevelRoot"); });
  }
  // Matches the fixed tail of the warning; if the page's wording changes, this text must change
  // with it, or the count drops to zero.
  int LateWarnings() const {
    int n = 0;
    for (auto& line : log.lines)
      n += line.text.find("is ignored; the start-up chain has moved on") != std::string::npos;
    return n;
  }
  // Each frame's replies, then that frame.
  void Play(const std::vector<std::vector<std::pair<int, int>>>& frames) {
    // All replies of a group are delivered before the frame runs, so duplicates arrive back to
    // back. An empty group simply lets a frame pass.
    for (auto& frame : frames) {
      for (auto [id, code] : frame) Reply(id, code);
      Frames(1);
    }
  }
  int menuLoads = 0;
};

TEST_P(ChainRunsOnce, RepeatedRepliesAtBootRunEachStepOnceAndLoadTheMenuOnce) {
  const ChainCase& c = GetParam();
  HandAnsweredSide& side = Boot(Info("public_server", c.channel));
  Play(c.frames);
  // Covers the 3 s delay and leaves a further second in which a second load would show.
  RunFor(4);
  EXPECT_EQ(SentIds(side), c.sent);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(Scene(), 1);
  EXPECT_EQ(LateWarnings(), c.lateWarnings);
  EXPECT_EQ(Page()->chainStep(), UIComponent::ChainStep::Entered);
  // Asked for directly once the menu is in, it stays in.
  Page()->gameIn();
  Frames(2);
  EXPECT_EQ(menuLoads, 1);
}

std::vector<std::pair<int, int>> Repeated(int id, int count) {
  return std::vector<std::pair<int, int>>(count, {id, 1});
}

// In the HUAWEI case the late replies are 301, 302, 307 and 301 again: four of them, but three
// warnings, as 301 was already reported. In the flood one of 20001 replies moves the chain and the
// other 20000 share one warning. The trailing 295 comes from the ad manager, so it is the same for
// each channel here.
INSTANTIATE_TEST_SUITE_P(
    Boot, ChainRunsOnce,
    ::testing::Values(
        ChainCase{"VivoTwiceInOneFrame", 2, {{{201, 1}, {201, 1}}, {{202, 1}, {202, 1}}}, {201, 206, 202, 295}, 2},
        ChainCase{"VivoLateAfterEachStep",
                  2,
                  {{{201, 1}}, {{201, 1}, {202, 1}}, {{202, 1}}, {{201, 1}}},
                  {201, 206, 202, 295},
                  2},
        // A failed answer leaves the step waiting; the next answer 1 still moves it on.
        ChainCase{"VivoFailedThenAgain", 2, {{{201, 0}}, {{201, 1}}, {{202, 1}}}, {201, 206, 202, 295}, 0},
        ChainCase{"HuaweiEveryStepTwice",
                  3,
                  {{{301, 1}}, {{301, 1}, {302, 1}}, {{302, 1}, {307, 1}}, {{307, 1}, {301, 1}}},
                  {301, 302, 307, 306, 295},
                  3},
        ChainCase{"OppoLateGameCentreWhileWaitingToEnter",
                  1,
                  {{{101, 1}}, {{102, 1}}, {}, {{102, 1}}},
                  {101, 106, 102, 295},
                  1},
        ChainCase{
            "AFloodOf20000AdInitRepliesInOneFrame", 2, {Repeated(201, 20001), {{202, 1}}}, {201, 206, 202, 295}, 1}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(ChainRunsOnce, TheHuaweiLoginPageActsOnlyWhileItIsShown) {
  HandAnsweredSide& side = Boot(Info("public_server", 3));
  Play({{{301, 1}}, {{302, 1}}, {{307, 0}}});
  ASSERT_TRUE(Shown("GameEntry/Canvas/pag_hwlogin"));
  // A late login answer while the page asks for a decision changes nothing.
  Play({{{307, 1}, {307, 0}}});
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_hwlogin"));
  // Both replies of that frame were late, yet they belong to the same step and so share one
  // warning.
  EXPECT_EQ(LateWarnings(), 1);
  RunFor(4);
  EXPECT_EQ(Scene(), 0);

  ASSERT_TRUE(Press("GameEntry/Canvas/pag_hwlogin/BtnEnter"));
  Page()->pag_hwlogin->SetActive(true);  // a second press before the page went away
  ASSERT_TRUE(Press("GameEntry/Canvas/pag_hwlogin/BtnEnter"));
  // Two presses but a single new 307: the first one moves the chain back to waiting for a login,
  // and the second finds nothing to do.
  EXPECT_EQ(SentIds(side), (std::vector<int>{301, 302, 307, 307}));
  // Accepted now, because BtnEnter has put the chain back into its login step.
  Reply(307, 1);
  Frames(1);
  RunFor(3.1);
  EXPECT_EQ(menuLoads, 1);
}

// A development build is already waiting to enter when the button is pressed, so neither a 201 nor
// a second menu load may follow.
TEST_F(ChainRunsOnce, AgreeingAfterTheChainHasMovedOnStartsNoSecondChain) {
  HandAnsweredSide& side = Boot(Info("dev_server", 2));
  Page()->OnClickBtnOK();
  RunFor(3.1);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(SentIds(side), (std::vector<int>{295}));  // the ad manager's configuration, no chain
}

// A separate fixture type, so that the level test gets its own list of cases instead of running
// with those of the boot test.
class StrayRepliesInALevel : public ChainRunsOnce {};

TEST_P(StrayRepliesInALevel, LeaveThePlayerInTheLevel) {
  const ChainCase& c = GetParam();
  HandAnsweredSide& side = Boot(Info("public_server", c.channel));
  Play(c.frames);
  RunFor(3.1);
  ASSERT_EQ(Scene(), 1);
  // Moves on to scene 2, where a stray menu load would be noticed as a change of scene.
  host.world.LoadSceneAsync(2);
  Frames(1);
  ASSERT_EQ(Scene(), 2);
  // Taken after the chain has finished, so the comparison covers just what the repeated replies
  // cause.
  const size_t sentBefore = side.sent.size();

  // The same replies once more: the boot objects persist and still receive them, but each step has
  // been passed, which gives one warning per step, 2 for Vivo and 3 for HUAWEI.
  Play(c.frames);
  RunFor(10);
  EXPECT_EQ(Scene(), 2);
  EXPECT_NE(Find("LevelRoot"), nullptr);
  EXPECT_EQ(side.sent.size(), sentBefore);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(LateWarnings(), c.lateWarnings);
}

// The sent lists stay empty because this test compares message counts and does not read that
// field.
INSTANTIATE_TEST_SUITE_P(Level, StrayRepliesInALevel,
                         ::testing::Values(ChainCase{"Vivo", 2, {{{201, 1}}, {{202, 1}}}, {}, 2},
                                           ChainCase{"Huawei", 3, {{{301, 1}}, {{302, 1}}, {{307, 1}}}, {}, 3},
                                           ChainCase{"XiaoMi", 5, {{{501, 1}}, {{502, 1}}}, {}, 2}),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startup_test
