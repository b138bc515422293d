// The consent start pages: Advise with the privacy window, and StartAll; the store cleared until
// consent, the privacy texts, and the window's fit to the screen.
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "adplacement/LoopBannerOnEnable.h"
#include "content/UiBuild.h"
#include "engine/PhoneShapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "startup/Advise.h"
#include "startup/StartAll.h"
#include "support/TestServers.h"

namespace startup_test {
namespace {

// Drives the two consent start forms, and the privacy window on its own, through scene loads,
// simulated seconds and button presses. Results are read back from the preference store, the
// visible objects and the active scene index. A test seeds the store and the configuration first,
// then calls Start with the form's name, because the store is already judged and cleared by the
// time Start returns. Tests that must alter a page before its first frame load scene 0 by hand
// instead. The privacy window keeps a static instance, so tests that need a fresh one reset it and
// destroy the old object.
class ConsentPages : public StartupTest {
 protected:
  // What a player has stored on an earlier run.
  void StoreEarlierRun() {
    host.prefs->SetInt("CurrentCoinNum", 1500);
    host.prefs->SetString("user_uuid", "uuid-1");
    host.prefs->SetString("nextPowerUp", "123.5");
  }
  // Two entries are compared by value and nextPowerUp by presence alone, so a partial clear or an
  // overwritten coin count also makes this false.
  bool EarlierRunKept() const {
    return host.prefs->GetInt("CurrentCoinNum") == 1500 && host.prefs->GetString("user_uuid") == "uuid-1" &&
           host.prefs->HasKey("nextPowerUp");
  }
  // Looks up five known keys, both consent keys among them, not the whole store. A preference
  // added to the game later is not covered until its key is listed here.
  bool StoreIsEmpty() const {
    for (const char* key : {"CurrentCoinNum", "user_uuid", "nextPowerUp", "PrivacyWnd", "marlo"})
      if (host.prefs->HasKey(key)) return false;
    return true;
  }
  // Starts from a default record with the platform already set, so an edit names just the fields
  // its test is about and may still override the platform.
  void UseConfig(const std::function<void(AdParam&)>& edit) {
    AdParam record;
    record.platform = Platform::VivoApk;
    edit(record);
    WriteConfig(record);
  }
  // Looks the window up without creating it, unlike PrivacyWnd::Instance(), so null here means
  // that nothing has opened it yet.
  PrivacyWnd* Window() const { return host.world.FindFirst<PrivacyWnd>(); }
};

TEST_F(ConsentPages, AdviseFirstRunClearsTheStoreAndAsksForConsent3SecondsLater) {
  StoreEarlierRun();
  // A stored 0 counts as no consent even though the key exists, and the key itself must be gone
  // after the clear.
  host.prefs->SetInt("PrivacyWnd", 0);
  Start("advise");
  EXPECT_TRUE(StoreIsEmpty());
  EXPECT_TRUE(Shown("Advise"));
  // 2.95 s and then 0.1 s more bracket the 3 s delay: no window at 2.95 s, a window at 3.05 s.
  RunFor(2.95);
  EXPECT_EQ(Window(), nullptr);
  RunFor(0.1);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysok"));
  EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysno"));
  EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysknow"));
  Frames(1);

  // Refusing must leave the page as it was however often it is pressed; the two frames afterwards
  // give a wrongly requested scene load time to show.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("PrivacyWnd/Panel/ysno"));
  Frames(2);
  EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysok"));
  EXPECT_FALSE(host.prefs->HasKey("PrivacyWnd"));
  EXPECT_EQ(Scene(), 0);

  ASSERT_TRUE(Press("PrivacyWnd/Panel/ysok"));
  // The window stores 2, while StartAll stores 1 under its own key. Readers should test for a
  // positive value, not for a particular one.
  EXPECT_EQ(host.prefs->GetInt("PrivacyWnd"), 2);
  // The press hides the window at once, but the scene changes with the next frame, so the two
  // checks stand on either side of Frames(1).
  EXPECT_FALSE(Shown("PrivacyWnd"));
  Frames(1);
  EXPECT_EQ(Scene(), 1);
  // Kept for the rest of the run, hidden.
  engine::Object* window = Find("PrivacyWnd");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->persistent());
  EXPECT_EQ(PrivacyWnd::Instance(), window->GetComponent<PrivacyWnd>());
}

// Consent means a stored value above zero. A missing key, 0 and -3 all clear the store and open
// the window; 1 and 2 keep the store and reach scene 1 by 3.1 s.
TEST_F(ConsentPages, AdviseAsksOnlyWhileNoPositiveConsentIsStored) {
  struct Case {
    std::optional<int> stored;
    bool consent;
  } cases[] = {{std::nullopt, false}, {0, false}, {-3, false}, {1, true}, {2, true}};
  for (const Case& c : cases) {
    // -100 labels the case without a stored value in failure output; no case stores that number.
    SCOPED_TRACE(c.stored.value_or(-100));
    // Each case starts from an emptied store, otherwise the consent value of the previous case
    // would decide this one.
    host.prefs->DeleteAll();
    StoreEarlierRun();
    if (c.stored) host.prefs->SetInt("PrivacyWnd", *c.stored);
    Start("advise");
    EXPECT_EQ(EarlierRunKept(), c.consent);
    RunFor(3.1);
    EXPECT_EQ(Scene(), c.consent ? 1 : 0);
    EXPECT_EQ(Shown("PrivacyWnd"), !c.consent);
    // A window that outlives the reload would still be visible in the next case and spoil its
    // Shown check, so it is hidden here.
    if (PrivacyWnd* window = Window()) window->object().SetActive(false);
  }
}

// Nothing leaves the device before the agree press: no HTTP request, no message to the Android
// side, no ad manager (whose adapter and policy would send them). Every service host points at a
// loopback server, so a request that went out would reach it. The agree press starts the manager
// at once, before the menu decides on its treasure button (a quick-app build's manager records its
// consent then); on a later run the consent found stored starts it during the advisory.
struct BeforeConsentCase {
  const char* form;
  Platform platform;
  Vessa::AdFrame::AdLimitType limit;
  const char* agree;  // the agree button
  // The key that the form's agree button writes: PrivacyWnd for advise, marlo for startall.
  const char* consentKey;
};

// Watches outgoing traffic at two points: the URLs the client starts, and the requests that arrive
// at a TLS and a plain loopback server.
class ConsentBeforeAgree : public StartupTest, public ::testing::WithParamInterface<BeforeConsentCase> {
 protected:
  // Must stay declared before https, whose initializer calls ca.Issue(); members are constructed
  // in declaration order.
  testing_support::TestCa ca;
  testing_support::LoopbackServer https{ca.Issue()};
  testing_support::LoopbackServer http;
  std::vector<std::string> requests;  // every request the game made, by URL
};

// Runs three phases on one store: ten seconds without an answer, the agree press, and a second
// launch that finds the consent. Silence in the first phase means something only because the same
// hooks do record traffic in the later two.
TEST_P(ConsentBeforeAgree, NothingLeavesTheDeviceAndTheAdManagerStartsWithConsent) {
  const BeforeConsentCase& c = GetParam();
  AdParam record;
  record.platform = c.platform;
  record.ADLimitType = c.limit;
  record.AdLimitPara.LimitLocationOpen = true;  // the default policy looks the player's city up
  WriteConfig(record);
  // Three services point at the TLS server and params at the plain one, so whichever host a
  // request goes to, one of the two counters below sees it.
  SetSetting("services", Json{{"switchFile", https.host()},
                              {"ipLocation", https.host()},
                              {"params", http.host()},
                              {"attribution", https.host()}});
  // The client has to accept the test CA, or requests to the TLS server would fail in the
  // handshake and not be counted there.
  host.http.SetCaFile(ca.caFile());
  host.http.onStart = [this](const std::string& url) { requests.push_back(url); };
  // A stand-alone menu scene gives the load after consent a target, with one ad component that
  // becomes enabled there.
  host.world.RegisterScene(1, "Menu", [](engine::World& w) {
    w.CreateObject("MenuRoot")->AddComponent<Vessa::AdFrame::LoopBannerOnEnable>();
  });
  HandAnsweredSide& side = UseAndroidSide(Info("public_server", PlatformMessage::PLATFORM_VIVO));
  host.prefs->SetInt("CurrentCoinNum", 1500);
  // Emptied after the seeding write, so that the event list checked below holds just what the page
  // itself does.
  events.clear();

  Start(c.form);
  RunFor(10);  // the privacy page has been asking for 7 s
  EXPECT_TRUE(Shown(c.agree));
  EXPECT_EQ(Scene(), 0);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(requests.empty()) << requests.front();
  EXPECT_EQ(https.requestCount() + http.requestCount(), 0u);
  EXPECT_TRUE(side.sent.empty());
  EXPECT_EQ(host.world.FindFirst<Vessa::AdFrame::AdMgr>(), nullptr);
  EXPECT_FALSE(Vessa::AdFrame::AdMgr::hasInit());
  // Comparing the whole list also rules out extra preference writes before consent, not just
  // outgoing messages.
  EXPECT_EQ(events, (std::vector<std::string>{"pref delete_all "})) << "the store is only cleared";

  ASSERT_TRUE(Press(c.agree));
  // Checked before any frame runs: the manager is already up and has made a request while scene 0
  // is still active.
  EXPECT_EQ(Scene(), 0);
  EXPECT_TRUE(Vessa::AdFrame::AdMgr::hasInit());
  EXPECT_FALSE(requests.empty()) << "the policy's first request goes out with the agree press";
  Frames(2);
  EXPECT_EQ(Scene(), 1);
  // Tested as positive because the forms store different numbers, 2 for advise and 1 for startall.
  EXPECT_GT(host.prefs->GetInt(c.consentKey), 0);
  // On VivoRpk a second record appears: startall there leaves both marlo and PrivacyWnd=2. On
  // VivoApk startall leaves PrivacyWnd absent, which reads as 0. Wrapping the literal in
  // std::string compares the characters instead of two pointers.
  EXPECT_EQ(host.prefs->GetInt("PrivacyWnd"),
            c.platform == Platform::VivoRpk || c.consentKey == std::string("PrivacyWnd") ? 2 : 0);

  // The next launch: consent is stored, and the manager starts with the advisory, 3 s before the menu.
  ResetProcessState();
  // Given again after the process reset and before Start, so the second launch also talks to the
  // loopback servers.
  SetSetting("services", Json{{"switchFile", https.host()},
                              {"ipLocation", https.host()},
                              {"params", http.host()},
                              {"attribution", https.host()}});
  // Without this the requests of the first launch would satisfy the check below.
  requests.clear();
  Start(c.form);
  EXPECT_EQ(Scene(), 0);
  EXPECT_TRUE(Vessa::AdFrame::AdMgr::hasInit());
  EXPECT_FALSE(requests.empty());
  RunFor(3.1);
  EXPECT_EQ(Scene(), 1);
}

// The four cases pair both forms with both platforms, and the limit types are crossed so that each
// one meets each form and each platform once.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConsentBeforeAgree,
    ::testing::Values(BeforeConsentCase{"advise", Platform::VivoApk, Vessa::AdFrame::AdLimitType::正常屏蔽,
                                        "PrivacyWnd/Panel/ysok", "PrivacyWnd"},
                      BeforeConsentCase{"advise", Platform::VivoRpk, Vessa::AdFrame::AdLimitType::Tarsk开关屏蔽,
                                        "PrivacyWnd/Panel/ysok", "PrivacyWnd"},
                      BeforeConsentCase{"startall", Platform::VivoApk, Vessa::AdFrame::AdLimitType::Tarsk开关屏蔽,
                                        "StartAll/Panel/YS/ysok", "marlo"},
                      BeforeConsentCase{"startall", Platform::VivoRpk, Vessa::AdFrame::AdLimitType::正常屏蔽,
                                        "StartAll/Panel/YS/ysok", "marlo"}),
    [](const ::testing::TestParamInfo<BeforeConsentCase>& info) {
      // Test names must be unique within the suite; the index keeps them so if a case with the
      // same form and platform is added.
      return std::string(info.param.form) + "_" + std::string(Vessa::AdFrame::ToString(info.param.platform)) + "_" +
             std::to_string(info.index);
    });

// All three icons are checked, because showing the configured one is not enough: the other two
// must be hidden as well.
TEST_F(ConsentPages, AdviseShowsTheConfiguredAgeIconAndLines) {
  UseConfig([](AdParam& r) {
    r.startAllData.age = Age::Age_16;
    r.startAllData.company = "著作权人：测试公司";
    r.startAllData.accession = "登记号：2025SR1";
  });
  Start("advise");
  EXPECT_FALSE(Shown("Advise/age8"));
  EXPECT_FALSE(Shown("Advise/age12"));
  EXPECT_TRUE(Shown("Advise/age16"));
  EXPECT_EQ(TextAt("Advise/company"), "著作权人：测试公司");
  EXPECT_EQ(TextAt("Advise/accession"), "登记号：2025SR1");
}

TEST_F(ConsentPages, AMissingConfigurationKeepsTheDefaultTextsAndAge) {
  RemoveConfig();
  Start("advise");
  EXPECT_TRUE(log.Contains("广告参数SO没找到"));
  EXPECT_TRUE(Shown("Advise/age12"));
  // Compared with a default-constructed record, so the expectation follows the struct if its
  // default text changes.
  EXPECT_EQ(TextAt("Advise/company"), Vessa::AdFrame::StartAllData{}.company);
  RunFor(3.1);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->YSCompany, "Halvane科技有限公司");
}

// With no template the window cannot be built, so there is no agree button and the menu must stay
// out of reach.
TEST_F(ConsentPages, AMissingPrivacyTemplateIsLoggedAndTheAdvisoryPageStays) {
  engine::Assets::UnregisterTemplate(PrivacyWnd::kTemplatePath);
  Start("advise");
  RunFor(3.1);
  EXPECT_TRUE(log.Contains("UI/Wnd/PrivacyWnd"));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(Shown("Advise"));
  EXPECT_EQ(Scene(), 0);
}

// With usingTextArea set, the text area replaces the whole text even when it is empty, as the
// third case shows; otherwise both COMPANY marks in the sentence become Acme.
TEST_F(ConsentPages, ThePrivacyTextPutsTheCompanyIntoEveryPlaceholderOrTakesTheWholeTextArea) {
  struct Case {
    bool usingTextArea;
    const char* textArea;
    const char* shown;
  } cases[] = {
      {false, "ignored", "由Acme提供，Acme负责"},
      {true, "完整的隐私政策", "完整的隐私政策"},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textArea);
    UseConfig([&](AdParam& r) {
      r.startAllData.YSCompany = "Acme";
      r.startAllData.usingTextArea = c.usingTextArea;
      r.startAllData.YSCompanyTextArea = c.textArea;
    });
    // A new run's ad manager reads the configuration again.
    if (auto* manager = host.world.FindFirst<Vessa::AdFrame::AdMgr>()) host.world.Destroy(&manager->object());
    // The frame lets the destroyed manager go before the static state of both classes is cleared;
    // Instance() then builds a new window from the new configuration.
    Frames(1);
    Vessa::AdFrame::AdMgr::ResetForTests();
    PrivacyWnd::ResetForTests();
    PrivacyWnd* window = PrivacyWnd::Instance();
    ASSERT_NE(window, nullptr);
    // Set before the window's first frame, because the placeholders are filled during that frame.
    window->ysText->SetText("由COMPANY提供，COMPANY负责");
    Frames(1);
    EXPECT_EQ(window->ysText->text(), c.shown);
    host.world.Destroy(&window->object());
    Frames(1);
  }
}

// The window fits its panel to the orientation once, when it is made, and at every shape the
// panel and everything shown in it lie on screen, the texts and buttons inside the panel.
TEST_F(ConsentPages, ThePrivacyWindowFitsTheScreenOrientationOnceWhenItIsMade) {
  std::vector<engine::PhoneShape> shapes(std::begin(engine::kPhoneShapes), std::end(engine::kPhoneShapes));
  shapes.insert(shapes.end(), {{1000, 1000}, {1080, 1920}});  // and a square screen, a 16:9 portrait one
  // Allows half a unit of rounding on each side: against a left edge at 0, a panel starting at
  // -0.3 passes and one at -0.6 does not.
  auto inside = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.width <= b.x + b.width + 0.5f &&
           a.y + a.height <= b.y + b.height + 0.5f;
  };
  for (auto [width, height] : shapes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // The screen size has to be in place before Instance(), since the window reads the orientation
    // while it is being made.
    engine::Screen::width = width;
    engine::Screen::height = height;
    // Strictly taller counts as portrait, so the 1000x1000 screen expects the landscape size and
    // reference.
    const bool portrait = height > width;
    PrivacyWnd::ResetForTests();
    PrivacyWnd* window = PrivacyWnd::Instance();
    ASSERT_NE(window, nullptr);
    window->ShowPrivacy();
    const engine::Vec2 panel = portrait ? window->portraitSize : window->landscapeSize;
    EXPECT_EQ(window->panelRect->sizeDelta, panel);
    EXPECT_EQ(window->canvasScaler->referenceResolution,
              portrait ? engine::Screen::kReferencePortrait : engine::Screen::kReference);
    // The bounds are the canvas size, not the pixel size, because CanvasRect() is measured in
    // canvas units.
    const engine::Vec2 canvas = window->object().GetComponent<engine::Canvas>()->Size();
    const engine::Rect panelRect = window->panelRect->CanvasRect();
    EXPECT_TRUE(inside(panelRect, {0, 0, canvas.x, canvas.y})) << "the panel is cut by the screen's edge";
    host.world.VisitObjects([&](engine::Object& o) {
      if (!o.activeInHierarchy() || !(o.GetComponent<engine::Text>() || o.GetComponent<engine::Button>())) return;
      // The window's own root holds the panel instead of lying in it, so it is left out of the
      // containment check.
      if (o.GetComponent<PrivacyWnd>() || !o.GetComponent<engine::RectTransform>()) return;
      EXPECT_TRUE(inside(o.GetComponent<engine::RectTransform>()->CanvasRect(), panelRect))
          << o.Path() << " lies outside its panel";
    });
    // A later turn of the screen does not refit it.
    std::swap(engine::Screen::width, engine::Screen::height);
    Frames(1);
    // 1080x1920 has become 1920x1080 by now, yet the portrait size must still stand.
    EXPECT_EQ(window->panelRect->sizeDelta, panel);
    host.world.Destroy(&window->object());
    Frames(1);
  }
}

// The portrait screen shows that landscape is the fallback here: without a panel the orientation
// is not consulted.
TEST_F(ConsentPages, WithoutAPanelTheWindowTakesLandscapeAndWiresNoButtons) {
  engine::Screen::width = 720;
  engine::Screen::height = 1280;
  // Builds the regular window and then removes its panel reference, so the missing panel is the
  // difference under test.
  engine::Assets::RegisterTemplate(std::string(PrivacyWnd::kTemplatePath), [](engine::World& w) {
    engine::Object* root = BuildPrivacyWindow(w);
    auto* window = root->GetComponent<PrivacyWnd>();
    window->StartAllPanel = nullptr;
    // A scroll area handed to the window is sized by it (the game's own template lays its out).
    window->scollViewRect = uibuild::Node(w, root, "Scroll", uibuild::At({0.5f, 0.5f}, {}, {100, 100}))
                                ->GetComponent<engine::RectTransform>();
    return root;
  });
  PrivacyWnd* window = PrivacyWnd::Instance();
  ASSERT_NE(window, nullptr);
  Frames(1);
  EXPECT_EQ(window->canvasScaler->referenceResolution, engine::Screen::kReference);
  // The area was created as 100x100, so 1280x300 can only come from the window.
  EXPECT_EQ(window->scollViewRect->sizeDelta, (engine::Vec2{1280, 300}));
  EXPECT_EQ(window->ysok->listenerCount(), 0u);
}

TEST_F(ConsentPages, ShowPrivacyAgainOffersOnlyAcknowledgeWhichWritesNothing) {
  PrivacyWnd* window = PrivacyWnd::Instance();
  ASSERT_NE(window, nullptr);
  Frames(1);
  window->object().SetActive(false);
  window->ShowPrivacyAgain();
  EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysok"));
  EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysno"));
  EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysknow"));
  ASSERT_TRUE(Press("PrivacyWnd/Panel/ysknow"));
  EXPECT_FALSE(Shown("PrivacyWnd"));
  EXPECT_FALSE(host.prefs->HasKey("PrivacyWnd"));
  Frames(1);
  // No start form was loaded in this test, so -1 means that acknowledging the text requested no
  // scene.
  EXPECT_EQ(Scene(), -1);
  // Shown again for consent, the same window.
  window->ShowPrivacy();
  EXPECT_TRUE(Shown("PrivacyWnd/Panel/ysok"));
  EXPECT_FALSE(Shown("PrivacyWnd/Panel/ysknow"));
  EXPECT_EQ(PrivacyWnd::Instance(), window);
}

TEST_F(ConsentPages, StartAllFirstRunClearsTheStoreAndAgreeStoresConsentAndLoadsTheMenu) {
  UseConfig([](AdParam& r) { r.startAllData.YSCompany = "Acme"; });
  StoreEarlierRun();
  Start("startall");
  EXPECT_TRUE(StoreIsEmpty());
  EXPECT_TRUE(Shown("StartAll/Panel/advise"));
  EXPECT_FALSE(Shown("StartAll/Panel/YS"));
  // The advisory line keeps its default although YSCompany is Acme: the company on the page and
  // the one in the privacy text are separate settings.
  EXPECT_EQ(TextAt("StartAll/Panel/advise/company"), Vessa::AdFrame::StartAllData{}.company);
  EXPECT_EQ(TextAt("StartAll/Panel/advise/accession"), Vessa::AdFrame::StartAllData{}.accession);
  // Read while the privacy panel is still hidden, so the text must be filled in before it is
  // shown.
  const std::string text = TextAt("StartAll/Panel/YS/Scroll View/Viewport/Content/Text");
  EXPECT_EQ(text.find("COMPANY"), std::string::npos);
  EXPECT_NE(text.find("本游戏由Acme提供"), std::string::npos);
  EXPECT_NE(text.find("欢迎使用本游戏！Acme非常重视"), std::string::npos);

  RunFor(2.95);
  EXPECT_FALSE(Shown("StartAll/Panel/YS"));
  RunFor(0.1);
  EXPECT_TRUE(Shown("StartAll/Panel/YS/ysok"));
  EXPECT_TRUE(Shown("StartAll/Panel/YS/ysno"));
  EXPECT_FALSE(Shown("StartAll/Panel/YS/ysknow"));
  ASSERT_TRUE(Press("StartAll/Panel/YS/ysno"));
  Frames(1);
  EXPECT_TRUE(Shown("StartAll/Panel/YS"));
  EXPECT_FALSE(host.prefs->HasKey("marlo"));

  ASSERT_TRUE(Press("StartAll/Panel/YS/ysok"));
  EXPECT_EQ(host.prefs->GetInt("marlo"), 1);
  EXPECT_FALSE(Shown("StartAll/Panel"));
  EXPECT_TRUE(log.Contains("页面跳转"));
  Frames(1);
  EXPECT_EQ(Scene(), 1);
}

// The consent key is a field of the page, so consent2 must work exactly like the default marlo.
TEST_F(ConsentPages, StartAllWithConsentUnderItsKeyFinishesAfter3SecondsWithoutClearing) {
  for (const char* key : {"marlo", "consent2"}) {
    SCOPED_TRACE(key);
    host.prefs->DeleteAll();
    StoreEarlierRun();
    host.prefs->SetInt(key, 1);
    SetSetting("start", "startall");
    host.world.LoadSceneAsync(0);
    host.world.ProcessSceneLoads();
    // Changed between the scene load and the first frame, because that frame decides whether to
    // clear the store. Start would leave no gap for it.
    host.world.FindFirst<StartAll>()->StorageKey = key;
    Frames(1);
    EXPECT_TRUE(EarlierRunKept());
    RunFor(2.95);
    EXPECT_EQ(Scene(), 0);
    RunFor(0.1);
    EXPECT_EQ(Scene(), 1);
  }
}

// Acknowledge differs from agree in one point: it also stores 1 and hides the panel, but the scene
// stays at 0.
TEST_F(ConsentPages, StartAllAcknowledgeStoresConsentAndOnlyHidesThePanel) {
  Start("startall");
  RunFor(3.1);
  auto* page = host.world.FindFirst<StartAll>();
  ASSERT_NE(page, nullptr);
  // The button is hidden on this page by default, so it is switched on by hand to be pressable.
  page->ysknow->object().SetActive(true);
  ASSERT_TRUE(Press("StartAll/Panel/YS/ysknow"));
  EXPECT_EQ(host.prefs->GetInt("marlo"), 1);
  EXPECT_FALSE(Shown("StartAll/Panel"));
  RunFor(1);
  EXPECT_EQ(Scene(), 0);
}

TEST_F(ConsentPages, StartAllYSAgainAsksTheAndroidSideForThePrivacyPolicy) {
  HandAnsweredSide& side = UseAndroidSide("");
  Start("startall");
  GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
  host.world.FindFirst<StartAll>()->YSAgain();
  // Message -2 goes out without a payload; nullopt is distinct from an empty string in this
  // comparison.
  EXPECT_EQ(side.sent, (std::vector<Sent>{{-2, std::nullopt}}));
}

TEST_F(ConsentPages, StartAllShowsOneAgeIconOrNoneForAnAgeOutsideTheEnumeration) {
  const std::pair<int, const char*> cases[] = {{0, "8"}, {1, "12"}, {2, "16"}, {7, nullptr}};
  for (auto [age, shown] : cases) {
    SCOPED_TRACE(age);
    SetSetting("start", "startall");
    host.world.LoadSceneAsync(0);
    host.world.ProcessSceneLoads();
    StartAll* page = host.world.FindFirst<StartAll>();
    ASSERT_NE(page, nullptr);
    page->age = static_cast<Age>(age);  // replaces what it took from the configuration
    Frames(1);
    // The null test in the expected value comes first, because comparing a std::string with a null
    // pointer is undefined; age 7 relies on it.
    for (const char* icon : {"8", "12", "16"})
      EXPECT_EQ(Shown(std::string("StartAll/Panel/advise/age/") + icon), shown && std::string(icon) == shown) << icon;
  }
}

// With InAdvise off the page neither clears the store nor starts its timer; 4 s is past the 3 s
// after which it would otherwise act.
TEST_F(ConsentPages, StartAllOutsideTheStartPageHidesItsPanelAndLeavesTheStore) {
  StoreEarlierRun();
  SetSetting("start", "startall");
  host.world.LoadSceneAsync(0);
  host.world.ProcessSceneLoads();
  host.world.FindFirst<StartAll>()->InAdvise = false;
  Frames(1);
  EXPECT_FALSE(Shown("StartAll/Panel"));
  EXPECT_TRUE(EarlierRunKept());
  RunFor(4);
  EXPECT_EQ(Scene(), 0);
}

}  // namespace
}  // namespace startup_test
