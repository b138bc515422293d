// The Android-app adapter and its channel: the configuration sent at start-up, the routing of ad
// requests by the reported channel, and rewarded videos answered through the real bridge.
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "ads/Admanager.h"
#include "ads/AndroidApkSdk.h"
#include "engine/AndroidSide.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"

using namespace ads_test;

namespace {

// Drives the ad manager on a host whose Android side records what it is sent, so a test can
// compare message ids and payloads. Start-up goes by the platform in the written config, while
// later banner, native and video requests go by PlatformMessage::mChannel, so the tests vary the
// two separately. The constructor publishes the vendor components and sets the channel to VIVO
// before a manager exists. A test then calls Init, makes its requests and answers them with Reply,
// which steps one frame so that the callbacks can run.
class AndroidApp : public AdsTest {
 protected:
  AndroidApp() {
    auto side = std::make_unique<RecordingAndroidSide>();
    // Taken before the move, because the host owns the side afterwards and this pointer only
    // borrows it.
    android = side.get();
    host.SetAndroid(std::move(side));
    GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::OPPOSDK = host.world.CreateObject("OPPOSDK")->AddComponent<OPPOSDKComponent>();
    GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
    GameEntry::HUAWEISDK = host.world.CreateObject("HUAWEISDK")->AddComponent<HUAWEISDKComponent>();
    GameEntry::OhayooSDK = host.world.CreateObject("OhayooSDK")->AddComponent<OhayooSDKComponent>();
    GameEntry::XiaoMiSDK = host.world.CreateObject("XiaoMiSDK")->AddComponent<XiaoMiSDKComponent>();
    PlatformMessage::mChannel = PlatformMessage::PLATFORM_VIVO;
  }

  // The config is written before Instance() is called, because the manager sends it while
  // starting. That start-up message is then cleared, so sent holds only what the test itself
  // causes.
  AdMgr* Init(Platform platform) {
    record.platform = platform;
    WriteConfig(record);
    AdMgr* manager = AdMgr::Instance();
    android->sent.clear();
    return manager;
  }
  // Delivered as the Java side delivers, then drained by the next frame.
  void Reply(int id, int code) {
    // Reply(205, 1) delivers {"iMsgId":205,"iPararm1":1}.
    host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation,
                           R"({"iMsgId":)" + std::to_string(id) + R"(,"iPararm1":)" + std::to_string(code) + "}");
    host.Frame(1.0 / 60.0);
  }
  std::vector<int> SentIds() const {
    std::vector<int> ids;
    for (const Sent& s : android->sent) ids.push_back(s.id);
    return ids;
  }

  // Init writes this record out, so a test that needs other ad ids has to set them before calling
  // Init.
  AdParam record;
  RecordingAndroidSide* android = nullptr;
};

TEST_F(AndroidApp, StartUpSendsTheConfigurationToTheConfiguredVendor) {
  struct Case {
    Platform platform;
    int id;
  };
  // The id must follow the platform of the record: the channel stays at VIVO, yet OppoApk has to
  // give 195 and not 295.
  for (const Case& c : std::vector<Case>{{Platform::VivoApk, 295},
                                         {Platform::OppoApk, 195},
                                         {Platform::HuaweiApk, 395},
                                         {Platform::XiaomiApk, 595}}) {
    SCOPED_TRACE(ToString(c.platform));
    // Each round starts from a reset manager and an empty list, so the message compared below
    // belongs to this round's platform.
    AdMgr::ResetForTests();
    android->sent.clear();
    record.platform = c.platform;
    WriteConfig(record);
    AdMgr* manager = AdMgr::Instance();  // the channel reports VIVO throughout
    // The whole list is compared, so a second start-up message would fail the test as well as a
    // wrong id.
    EXPECT_EQ(android->sent, (std::vector<Sent>{{c.id, AdConfigAssets::ToJsonText(record)}}));
    EXPECT_TRUE(log.Contains("Android Sdk OnInit"));
    host.world.Destroy(&manager->object());
    host.Frame(1.0 / 60.0);
  }
}

TEST_F(AndroidApp, BannerAndNativeRequestsFollowTheReportedChannel) {
  struct Case {
    int channel;
    std::vector<int> ids;  // banner, Pause native, Result native
  };
  // The hundreds digit tells the vendor and the rest the request. Both native types share one id
  // per channel, which for VIVO is 210 where the others end in 04, so only the payload tells Pause
  // from Result.
  const std::vector<Case> cases = {
      {PlatformMessage::PLATFORM_OPPO, {103, 104, 104}},
      {PlatformMessage::PLATFORM_VIVO, {203, 210, 210}},
      {PlatformMessage::PLATFORM_HUAWEI, {303, 304, 304}},
      {PlatformMessage::PLATFORM_XiaoMi, {503, 504, 504}},
      {PlatformMessage::PLATFORM_EDITOR, {}},
      {PlatformMessage::PLATFORM_Ohayoo, {}},
      {PlatformMessage::PLATFORM_HONOR, {}},
  };
  record.PauseNativeId = "pause-id";
  record.ResultNativeId = "result-id";
  // One manager serves all the cases. The channel changes after it was made, which shows that the
  // channel is read at each request and not kept from start-up.
  AdMgr* manager = Init(Platform::VivoApk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    PlatformMessage::mChannel = c.channel;
    android->sent.clear();
    manager->ShowBanner();
    manager->ShowNative(NativeType::Pause);
    manager->ShowNative(NativeType::Result);
    EXPECT_EQ(SentIds(), c.ids);
    // A channel without ids sends nothing, so there is no payload to index.
    if (!c.ids.empty()) {
      EXPECT_EQ(android->sent[0].payload, "BannerId");
      EXPECT_EQ(android->sent[1].payload, "pause-id");
      EXPECT_EQ(android->sent[2].payload, "result-id");
    }
  }
}

TEST_F(AndroidApp, ChannelComponentIsMadeOnceAndReused) {
  AdMgr* manager = Init(Platform::VivoApk);
  manager->ShowBanner();
  manager->ShowNative(NativeType::Pause);
  manager->ShowReward(nullptr);
  int channels = 0;
  // Each comparison adds 0 or 1, so the sum is the number of Admanager components after three
  // different kinds of request.
  for (const auto& c : manager->object().components()) channels += dynamic_cast<Admanager*>(c.get()) != nullptr;
  EXPECT_EQ(channels, 1);
  auto* adapter = dynamic_cast<AndroidApkSdk*>(AdMgr::CurSDK());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->AndroidApkMono(), manager->object().GetComponent<Admanager>());
}

TEST_F(AndroidApp, RewardIsGrantedOnceOnCodeOneOnly) {
  AdMgr* manager = Init(Platform::VivoApk);
  int rewarded = 0, finished = 0;
  AdMgr::OnRewardFinish.Subscribe([&] { ++finished; });
  manager->ShowReward([&] { ++rewarded; });
  EXPECT_EQ(android->sent, (std::vector<Sent>{{205, "RewardVideoId"}}));
  EXPECT_FALSE(log.ContainsPart("请求调用激励视频"));
  Reply(205, 0);
  EXPECT_EQ(rewarded, 0);
  // The earlier code 0 paid nothing but left the callback in place, so a later code 1 for the same
  // video still pays.
  Reply(205, 1);
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(log.Contains("激励视频"));
  Reply(205, 1);  // a second report of the same video grants nothing more
  EXPECT_EQ(rewarded, 1);

  // Adding 10 shows which callback ran: 1 + 10 gives 11, while a leftover first callback would
  // make it 12.
  manager->ShowReward([&] { rewarded += 10; });
  Reply(205, 1);
  EXPECT_EQ(rewarded, 11);
  manager->ShowReward(nullptr);  // no callback: the reward is simply not run
  Reply(205, 1);
  EXPECT_EQ(rewarded, 11);
  // The three are the first video, the one worth 10 and the one without a callback; code 0 and the
  // repeated code 1 do not count.
  EXPECT_EQ(finished, 3) << "OnRewardFinish once per paid-out video, with or without a callback";
}

TEST_F(AndroidApp, ChannelsWithoutVideoNeverReward) {
  AdMgr* manager = Init(Platform::VivoApk);
  int rewarded = 0;
  for (int channel : {PlatformMessage::PLATFORM_Ohayoo, PlatformMessage::PLATFORM_HONOR}) {
    PlatformMessage::mChannel = channel;
    manager->ShowReward([&] { ++rewarded; });
    // The id is built like the vendors' video ids, such as 205, so even a well-formed success
    // reply must not pay on these channels.
    Reply(channel * 100 + 5, 1);
  }
  EXPECT_TRUE(android->sent.empty());
  EXPECT_EQ(rewarded, 0);
}

TEST_F(AndroidApp, MissingVendorComponentDropsTheRequest) {
  AdMgr* manager = Init(Platform::VivoApk);
  // Emptied after Init, so start-up still had its component and only the later requests meet the
  // gap.
  GameEntry::VIVOSDK = {};
  int rewarded = 0;
  manager->ShowBanner();
  manager->ShowReward([&] { ++rewarded; });
  manager->ShowNative(NativeType::Result);
  EXPECT_TRUE(android->sent.empty());
  EXPECT_EQ(rewarded, 0);
  // Three requests were dropped, but the message is logged once.
  EXPECT_EQ(log.Count("Admanager: GameEntry.VIVOSDK is empty (no boot entry published it); its ad requests are "
                      "dropped (said once)"),
            1);
}

TEST_F(AndroidApp, AVideoRequestedAgainBeforeTheFirstAnswersIsNotSentTwice) {
  AdMgr* manager = Init(Platform::VivoApk);
  std::vector<std::string> paid;
  manager->ShowReward([&] { paid.push_back("first"); });
  host.Frame(1.0 / 60.0);
  manager->ShowReward([&] { paid.push_back("second"); });
  // The second request is refused while 205 is unanswered, and its callback is dropped with it:
  // the reply below pays only "first".
  EXPECT_EQ(SentIds(), (std::vector<int>{205}));
  EXPECT_TRUE(log.Contains("激励视频已在请求中，本次请求不发送"));
  Reply(205, 1);
  EXPECT_EQ(paid, (std::vector<std::string>{"first"}));

  // Answered (whatever the code), the next request goes out.
  manager->ShowReward([&] { paid.push_back("third"); });
  Reply(205, 0);
  manager->ShowReward([&] { paid.push_back("fourth"); });
  // Three messages stand for the first, third and fourth requests. Code 0 paid nothing for the
  // third but ended the wait, so the fourth could go out.
  EXPECT_EQ(SentIds(), (std::vector<int>{205, 205, 205}));

  // A reply that never comes holds the button back for a minute of real time, not for good.
  host.RunFor(Admanager::kVideoReplySeconds - 1, 1.0 / 60.0);
  // One second short of the limit the fourth request still blocks, so the count stays at 3.
  manager->ShowReward(nullptr);
  EXPECT_EQ(SentIds().size(), 3u);
  host.RunFor(1, 1.0 / 60.0);
  manager->ShowReward([&] { paid.push_back("fifth"); });
  EXPECT_EQ(SentIds().size(), 4u);
  Reply(205, 1);
  // The fourth callback was given up when the fifth request replaced it, so the late reply pays
  // only the fifth.
  EXPECT_EQ(paid, (std::vector<std::string>{"first", "fifth"}));
}

TEST_F(AndroidApp, OppoChannelDropsBannersWhileTopIsSet) {
  AdMgr* manager = Init(Platform::OppoApk);
  PlatformMessage::mChannel = PlatformMessage::PLATFORM_OPPO;
  // Admanager is already on the manager's object after Init, so top can be set before the first
  // request.
  manager->object().GetComponent<Admanager>()->top = host.world.CreateObject("Top");
  manager->ShowBanner();
  // Native requests are dropped along with banners while top is set; without it this one would
  // send 104.
  manager->ShowNative(NativeType::Result);
  EXPECT_TRUE(android->sent.empty());
}

}  // namespace
