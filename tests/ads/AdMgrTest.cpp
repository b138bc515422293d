// The ad manager: initialisation from the configuration file, the adapter and policy it installs,
// which requests ask the policy, the loops on game time, and the trace line of every request.
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AdTestSupport.h"
#include "ads/AndroidApkSdk.h"
#include "ads/HonorRpkSDK.h"
#include "ads/HuaweiRpkSDK.h"
#include "ads/KwaiSDK.h"
#include "ads/MorrowAdLimit.h"
#include "ads/NomalAdLimit.h"
#include "ads/OppoRpkSDK.h"
#include "ads/QuenbyAdLimit.h"
#include "ads/TarskAdLimit.h"
#include "ads/VivoRpkSDK.h"
#include "ads/XiaomiRpkSDK.h"

using namespace ads_test;

namespace {

// Drives the ad manager through its public calls and checks the adapter's log lines, the recorded
// trace of verdicts, and the adapter and policy it installs. A test writes the configuration file
// first and then asks for the instance, because the manager reads the file during set-up and does
// not try again. Requests go straight to the adapter or pass the policy first, and the loops
// repeat them as frames advance the game clock. Settings, events and instance are process-wide, so
// tests that build several managers on one host reset them and destroy the old manager in between.
class AdManager : public AdsTest {
 protected:
  AdMgr* Init(const AdParam& record) {
    WriteConfig(record);
    return AdMgr::Instance();
  }
  // Quick-app builds log every request the adapter takes, which makes them countable.
  static AdParam QuickApp() {
    AdParam record;
    record.platform = Platform::VivoRpk;
    record.projectName = "Drive";
    return record;
  }
  // The adapter writes this line once the policy has let the banner through, so refused requests
  // are not counted. The count covers everything since the log was last cleared.
  int BannerRequests() const { return log.Count("请求调用Banner - 当前BannerID===BannerId"); }

  AdTrace trace;
};

TEST_F(AdManager, InstanceCreatesOnePersistentManagerAndInitialisesIt) {
  AdMgr* manager = Init(QuickApp());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->object().name(), "AdMgr");
  EXPECT_TRUE(manager->object().persistent());
  EXPECT_TRUE(AdMgr::hasInit());
  EXPECT_EQ(AdMgr::Instance(), manager);
  EXPECT_EQ(host.world.FindAll<AdMgr>().size(), 1u);
  EXPECT_TRUE(log.Contains("广告参数为空，请检查ADSDK"));
  EXPECT_TRUE(log.Contains("获取广告参数，当前广告参数为：Drive，当前平台为：VivoRpk"));
  EXPECT_TRUE(log.Contains("NomalAdLimit"));
  host.Frame(1.0 / 60.0);
  EXPECT_EQ(log.Count("现在是ANDROID"), 1);
}

// Compares the exact dynamic type, where a dynamic_cast would also accept a class derived from T.
// The null check comes first because typeid on a dereferenced null pointer throws std::bad_typeid.
template <class T>
bool Is(AdSdk* sdk) {
  return sdk && typeid(*sdk) == typeid(T);
}

TEST_F(AdManager, RecordsPlatformChoosesTheAdapter) {
  // Every build target, by its number: the adapter, the name in the start-up line, and whether
  // the quick app's own consent is preset.
  struct Case {
    int32_t platform;
    std::string_view name;
    bool (*installed)(AdSdk*);
    bool consentPreset;
  };
  const std::vector<Case> cases = {
      {0, "VivoRpk", &Is<VivoRpkSDK>, true},
      {1, "VivoApk", &Is<AndroidApkSdk>, false},
      {2, "OppoRpk", &Is<OppoRpkSDK>, false},
      {3, "OppoApk", &Is<AndroidApkSdk>, false},
      {4, "HuaweiRpk", &Is<HuaweiRpkSDK>, false},
      {5, "HuaweiRpkTest", &Is<HuaweiRpkSDK>, false},
      {6, "HuaweiApk", &Is<AndroidApkSdk>, false},
      {7, "XiaomiRpk", &Is<XiaomiRpkSDK>, false},
      {8, "XiaomiApk", &Is<AndroidApkSdk>, false},
      {9, "Kuaishou", &Is<KwaiSDK>, false},
      {10, "HonorRpk", &Is<HonorRpkSDK>, false},
      {42, "42", [](AdSdk* s) { return s == nullptr; }, false},
      {-1, "-1", [](AdSdk* s) { return s == nullptr; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // The host stays the same for the whole table, so the shared state, the log and the stored
    // consent are put back by hand. A consent of 2 left by the VivoRpk row would fail the next
    // one, which expects 0.
    ResetProcessState();
    log.Clear();
    host.prefs->SetInt("PrivacyWnd", 0);
    AdParam record;
    record.platform = static_cast<Platform>(c.platform);
    AdMgr* manager = Init(record);
    EXPECT_EQ(manager->Platform, record.platform);
    EXPECT_EQ(ToString(record.platform), c.name);
    EXPECT_TRUE(log.Contains("获取广告参数，当前广告参数为：，当前平台为：" + std::string(c.name)));
    EXPECT_TRUE(c.installed(AdMgr::CurSDK()));
    EXPECT_EQ(host.prefs->GetInt("PrivacyWnd"), c.consentPreset ? 2 : 0);
    // Unknown platform numbers such as 42 and -1 get no adapter, yet the manager still counts as
    // initialised.
    EXPECT_TRUE(AdMgr::hasInit());
    host.world.Destroy(&manager->object());
    host.Frame(1.0 / 60.0);
  }
}

TEST_F(AdManager, AdLimitTypeChoosesThePolicy) {
  struct Case {
    AdLimitType type;
    std::string_view name;
  };
  for (const Case& c : std::vector<Case>{{AdLimitType::正常屏蔽, "NomalAdLimit"},
                                         {AdLimitType::Tarsk开关屏蔽, "TarskAdLimit"},
                                         {AdLimitType::Quenby开关屏蔽, "QuenbyAdLimit"},
                                         {AdLimitType::Morrow开关屏蔽, "MorrowAdLimit"},
                                         {static_cast<AdLimitType>(9), "NomalAdLimit"}}) {
    SCOPED_TRACE(std::string(c.name));
    ResetProcessState();
    AdParam record = QuickApp();
    record.ADLimitType = c.type;
    AdMgr* manager = Init(record);
    ASSERT_NE(AdMgr::CurLimit(), nullptr);
    EXPECT_EQ(AdMgr::CurLimit()->ClassName(), c.name);
    // An unknown type such as 9 falls back to NomalAdLimit, while ADLimitType keeps the number
    // from the record and not that of the fallback.
    EXPECT_EQ(AdMgr::ADLimitType, c.type);
    host.world.Destroy(&manager->object());
    host.Frame(1.0 / 60.0);
  }
}

TEST_F(AdManager, QuickAppBuildRecordsThePrivacyConsent) {
  host.prefs->SetInt("PrivacyWnd", 0);
  Init(QuickApp());
  EXPECT_EQ(host.prefs->GetInt("PrivacyWnd"), 2);
}

TEST_F(AdManager, PauseAndResultNativesBypassAPolicyThatForbidsEverything) {
  AdParam record = QuickApp();
  record.AdLimitPara.BlackWhiteOpen = false;
  record.AdLimitPara.HasTreasure = false;
  AdMgr* manager = Init(record);
  log.Clear();
  manager->ShowNative(NativeType::Result);
  manager->ShowNative(NativeType::Pause);
  manager->ShowNative(NativeType::Other);
  manager->ShowBanner();
  EXPECT_FALSE(manager->CanShowTreasure());
  EXPECT_EQ(log.Count("Vessa_AD_Frame Result Native "), 1);
  EXPECT_EQ(log.Count("Vessa_AD_Frame Other Native "), 1);
  EXPECT_TRUE(log.Contains("请求调用Result原生 - 当前NativeID===ResultNativeId"));
  EXPECT_TRUE(log.Contains("请求调用Pause原生 - 当前NativeID===PauseNativeId"));
  EXPECT_FALSE(log.ContainsPart("请求调用Other原生"));
  EXPECT_EQ(BannerRequests(), 0);
  // An allowed request carries no rule; a refused one carries the name of the rule that stopped
  // it. Result and Pause pass although BlackWhiteOpen is off, because the policy's verdict is not
  // applied to them.
  EXPECT_EQ(trace.lines, (std::vector<AdLine>{{"native:Result", true, std::nullopt},
                                              {"native:Pause", true, std::nullopt},
                                              {"native:Other", false, "BlackWhiteOpen"},
                                              {"banner", false, "BlackWhiteOpen"},
                                              {"treasure", false, "HasTreasure"}}));
}

TEST_F(AdManager, AllowedRequestsReachTheAdapter) {
  AdMgr* manager = Init(QuickApp());
  manager->ShowBanner();
  manager->ShowNative(NativeType::Other);
  EXPECT_TRUE(manager->CanShowTreasure());
  EXPECT_EQ(BannerRequests(), 1);
  EXPECT_TRUE(log.Contains("请求调用Other原生 - 当前NativeID===OtherNativeId"));
  EXPECT_EQ(trace.lines, (std::vector<AdLine>{{"banner", true, std::nullopt},
                                              {"native:Other", true, std::nullopt},
                                              {"treasure", true, std::nullopt}}));
}

TEST_F(AdManager, OtherNativeNeverShowsOnTheHuaweiQuickAppTest) {
  AdParam record;
  record.platform = Platform::HuaweiRpkTest;
  AdMgr* manager = Init(record);
  manager->ShowNative(NativeType::Other);
  EXPECT_FALSE(log.ContainsPart("请求调用Other原生"));
  // The refusal names the platform and not a policy rule; the same default limits let this request
  // through on VivoRpk in the test above.
  EXPECT_EQ(trace.lines.back(), (AdLine{"native:Other", false, "HuaweiRpkTest"}));
}

TEST_F(AdManager, QuickAppRewardOnlyLogs) {
  AdMgr* manager = Init(QuickApp());
  int rewarded = 0;
  manager->ShowReward([&] { ++rewarded; });
  manager->ShowReward(nullptr);
  // Two seconds of game time leave room for a late reward callback. None comes, although the trace
  // reports the request as allowed, and a null callback is accepted as well.
  host.RunFor(2);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(log.Count("请求调用激励视频 - 当前RewardVideoID===RewardVideoId"), 2);
  EXPECT_EQ(trace.lines.back(), (AdLine{"reward", true, std::nullopt}));
}

TEST_F(AdManager, HonorQuickAppHasNoInterstitialLine) {
  AdParam record;
  record.platform = Platform::HonorRpk;
  Init(record);
  AdMgr::CurSDK()->ShowInsertAD();
  EXPECT_FALSE(log.Contains("请求调用插屏"));
}

TEST_F(AdManager, BannerLoopCancelledWithinItsPeriodAsksOnce) {
  AdMgr* manager = Init(QuickApp());
  manager->LoopBanner();
  EXPECT_TRUE(AdMgr::HasLoopBanner);
  // The loop asks once as it starts and again 30 seconds later, so cancelling at 29 leaves one
  // request. The 90 seconds that follow span three periods in which a surviving loop would ask
  // again.
  host.RunFor(29);
  manager->CancelLoopBanner();
  EXPECT_FALSE(AdMgr::HasLoopBanner);
  EXPECT_TRUE(log.Contains("CancelLoopBanner"));
  host.RunFor(90);
  EXPECT_EQ(BannerRequests(), 1);
}

TEST_F(AdManager, LoopsRepeatEveryThirtySecondsOfGameTime) {
  AdMgr* manager = Init(QuickApp());
  manager->LoopBanner();
  manager->LoopNative();
  host.RunFor(30.5);
  EXPECT_EQ(BannerRequests(), 2);
  EXPECT_EQ(log.Count("请求调用Other原生 - 当前NativeID===OtherNativeId"), 2);
  host.clock.SetTimeScale(0.5f);  // the period stretches with the time scale
  // Game time stands at 30.5 and the next request is due at 60. At half speed 58 seconds add 29,
  // reaching 59.5 with no new request; 3 more add 1.5, reaching 61, and the third banner request
  // is made.
  host.RunFor(58);
  EXPECT_EQ(BannerRequests(), 2);
  host.RunFor(3);
  EXPECT_EQ(BannerRequests(), 3);
  manager->CancelLoopNative();
  EXPECT_FALSE(AdMgr::HasLoopNative);
  EXPECT_FALSE(manager->IsInvoking("LoopNative"));
  EXPECT_TRUE(manager->IsInvoking("LoopBanner"));
}

TEST_F(AdManager, TheBannerLoopAsksEvery1800FramesOverTenCycles) {
  AdMgr* manager = Init(QuickApp());
  manager->LoopBanner();
  std::vector<int> askedOn;
  // Taken after LoopBanner, whose immediate request is then part of the starting count and adds no
  // frame to askedOn.
  int asked = BannerRequests();
  for (int frame = 1; frame <= 10 * 1800; ++frame) {
    // 1800 frames of 1/60 second make one 30-second period. Over ten periods, a rounding error
    // that builds up with the additions could move a later request to a neighbouring frame, and
    // the exact frame numbers would show it.
    host.Frame(1 / 60.0);
    if (BannerRequests() != asked) askedOn.push_back(frame);
    asked = BannerRequests();
  }
  std::vector<int> expected;
  for (int cycle = 1; cycle <= 10; ++cycle) expected.push_back(cycle * 1800);
  EXPECT_EQ(askedOn, expected);
}

TEST_F(AdManager, MissingConfigurationLeavesNoAds) {
  AdMgr* manager = AdMgr::Instance();  // no file in the assets folder
  EXPECT_TRUE(log.Contains("广告参数为空，请检查ADSDK"));
  EXPECT_TRUE(log.Contains("广告参数SO没找到"));
  EXPECT_FALSE(AdMgr::hasInit());
  EXPECT_EQ(AdMgr::CurSDK(), nullptr);
  EXPECT_EQ(AdMgr::CurLimit(), nullptr);
  int rewarded = 0;
  manager->ShowReward([&] { ++rewarded; });
  manager->ShowBanner();
  manager->ShowNative(NativeType::Pause);
  EXPECT_FALSE(manager->CanShowTreasure());
  EXPECT_TRUE(log.Contains("Vessa_AD_Frame Pause Native "));
  EXPECT_EQ(rewarded, 0);
  // The rule tells which part was found missing: banner and treasure need the policy and report
  // NoAdLimit, while reward and the Pause native go straight to the adapter and report NoAdSdk.
  EXPECT_EQ(trace.lines, (std::vector<AdLine>{{"reward", false, "NoAdSdk"},
                                              {"banner", false, "NoAdLimit"},
                                              {"native:Pause", false, "NoAdSdk"},
                                              {"treasure", false, "NoAdLimit"}}));
  // Not retried, and a second manager made in this state removes itself.
  WriteConfig(QuickApp());
  EXPECT_EQ(AdMgr::Instance(), manager);
  EXPECT_FALSE(AdMgr::hasInit());
  engine::Object* second = host.world.CreateObject("Second");
  second->AddComponent<AdMgr>();
  EXPECT_TRUE(second->IsDestroying());
}

TEST_F(AdManager, TreasureIsRefusedBeforeInitialisation) {
  WriteConfig(QuickApp());
  engine::World::BuildScope scope(host.world);  // the manager is not created before the scope closes
  // The file is present, so the refusal comes from timing alone: while the scope is open the
  // manager has not been set up and there is no policy to ask.
  AdMgr* early = host.world.CreateObject("Early")->AddComponent<AdMgr>();
  EXPECT_FALSE(AdMgr::hasInit());
  EXPECT_FALSE(early->CanShowTreasure());
  EXPECT_EQ(trace.lines.back(), (AdLine{"treasure", false, "NoAdLimit"}));
}

TEST_F(AdManager, LaterManagerInASceneStaysWithoutEffect) {
  AdMgr* first = Init(QuickApp());
  engine::Object* later = host.world.CreateObject("SceneAdMgr");
  AdMgr* second = later->AddComponent<AdMgr>();
  host.Frame(1.0 / 60.0);
  EXPECT_FALSE(later->IsDestroying());
  EXPECT_EQ(AdMgr::Instance(), first);
  // With an initialised manager in place, the newcomer loads no configuration and is kept, unlike
  // the second manager in the failed state above, which removes itself.
  EXPECT_EQ(second->adParamSO, nullptr);
  EXPECT_EQ(log.Count("现在是ANDROID"), 2);
}

TEST_F(AdManager, ManagerPlacedInASceneWithItsOwnConfigurationIsUsed) {
  AdParam record = QuickApp();
  record.projectName = "Preset";
  engine::Object* object = host.world.CreateObject("SceneAdMgr");
  AdMgr* placed = nullptr;
  {
    engine::World::BuildScope scope(host.world);
    placed = object->AddComponent<AdMgr>();
    // The scope holds back the manager's set-up until the block closes. Assigned any later, this
    // configuration would be missed, and with no file in the assets folder the manager would not
    // initialise.
    placed->adParamSO = Config(record);
  }
  EXPECT_TRUE(AdMgr::hasInit());
  EXPECT_EQ(AdMgr::Instance(), placed);
  EXPECT_TRUE(object->persistent());
  EXPECT_FALSE(log.Contains("广告参数为空，请检查ADSDK"));
  EXPECT_TRUE(log.Contains("获取广告参数，当前广告参数为：Preset，当前平台为：VivoRpk"));
}

TEST_F(AdManager, EventsCallTheirCurrentSubscribers) {
  int finished = 0, clicks = 0;
  int token = AdMgr::OnRewardFinish.Subscribe([&] { ++finished; });
  AdMgr::OnNativeClick.Subscribe([&] { ++clicks; });
  // A null callback yields 0 and is not kept as a subscriber; the InvokeOnBannerShow call below
  // would otherwise try to call it.
  EXPECT_EQ(AdMgr::OnBannerShow.Subscribe(nullptr), 0);
  AdMgr::InvokeOnRewardFinish();
  AdMgr::InvokeOnNativeClick();
  AdMgr::InvokeOnBannerShow();  // no subscribers: nothing
  AdMgr::OnRewardFinish.Unsubscribe(token);
  AdMgr::InvokeOnRewardFinish();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(clicks, 1);
}

// A new host starts from the initial settings and with no subscriber left on any of the events.
TEST_F(AdManager, ResetReturnsEverySettingToItsInitialValueAndDropsEverySubscriber) {
  const std::pair<AdEvent*, void (*)()> events[] = {
      {&AdMgr::OnLevelComplete, AdMgr::InvokeOnLevelComplete}, {&AdMgr::OnBannerShow, AdMgr::InvokeOnBannerShow},
      {&AdMgr::OnBannerError, AdMgr::InvokeOnBannerError},     {&AdMgr::OnBannerClose, AdMgr::InvokeOnBannerClose},
      {&AdMgr::OnBannerClick, AdMgr::InvokeOnBannerClick},     {&AdMgr::OnNativeShow, AdMgr::InvokeOnNativeShow},
      {&AdMgr::OnNativeError, AdMgr::InvokeOnNativeError},     {&AdMgr::OnNativeClose, AdMgr::InvokeOnNativeClose},
      {&AdMgr::OnNativeClick, AdMgr::InvokeOnNativeClick},     {&AdMgr::OnRewardShow, AdMgr::InvokeOnRewardShow},
      {&AdMgr::OnRewardError, AdMgr::InvokeOnRewardError},     {&AdMgr::OnRewardClose, AdMgr::InvokeOnRewardClose},
      {&AdMgr::OnRewardClick, AdMgr::InvokeOnRewardClick},     {&AdMgr::OnRewardFinish, AdMgr::InvokeOnRewardFinish}};
  int calls = 0;
  // The subscribers stay attached after their call, one on each of the 14 events, so the reset
  // below has something to drop. If it dropped none, the second round would bring calls to 28.
  for (auto [event, invoke] : events) {
    event->Subscribe([&] { ++calls; });
    invoke();
  }
  EXPECT_EQ(calls, 14) << "each Invoke reaches its own event";
  // The settings checked below are moved off their initial values first, for instance the loop
  // times from 30 to 5; a field that the reset left alone would otherwise pass unnoticed.
  AdMgr::ADLimitType = AdLimitType::Tarsk开关屏蔽;
  AdMgr::Player_Power = "other";
  AdMgr::LoopNativeTime = AdMgr::LoopBannerTime = 5;
  AdMgr::HasLoopBanner = AdMgr::HasLoopNative = true;

  AdMgr::ResetForTests();
  for (auto [event, invoke] : events) invoke();
  EXPECT_EQ(calls, 14) << "a subscriber outlived the reset";
  EXPECT_EQ(AdMgr::ADLimitType, AdLimitType::正常屏蔽);
  EXPECT_EQ(AdMgr::Player_Power, "power");
  EXPECT_EQ(AdMgr::LoopNativeTime, 30);
  EXPECT_EQ(AdMgr::LoopBannerTime, 30);
  EXPECT_FALSE(AdMgr::HasLoopBanner);
  EXPECT_FALSE(AdMgr::HasLoopNative);
}

}  // namespace
