// The game's message bridge and VIVO component over the JVM side: requests go to the Java
// stand-in, its replies come back from its worker thread and reach the callbacks on the main
// thread, through the bridge's receiver and drain.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <thread>
#include <vector>

#include "JvmFixture.h"
#include "boot/GameEntry.h"
#include "engine/android/JvmAndroidSide.h"
#include "platform/CommonSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"

namespace android_test {
namespace {

// Puts the game's own message bridge and VIVO component on top of a JVM-backed Android side and
// records each reply as text such as "video=1". A request leaves through the component, its reply
// waits out a delay on the host's clock, and the callback runs in a later frame. The base
// fixture's receiver is switched off before SetUp. GameEntry and PlatformMessage hold static
// state, so both are reset before and after each test.
class BridgeOverJvm : public JvmFixture {
 protected:
  BridgeOverJvm() { withReceiver = false; }
  void SetUp() override {
    JvmFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    GameEntry::ResetForTests();
    PlatformMessage::ResetForTests();
    // An ordered object keeps the keys as written, which lets the test compare the returned info
    // with kInfo as text.
    nlohmann::ordered_json android = {{"info", nlohmann::ordered_json::parse(kInfo)}};
    std::string error;
    auto side = engine::CreateJvmAndroidSide(android, &error);
    ASSERT_NE(side, nullptr) << error;
    host.SetAndroid(std::move(side));
    GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
  }
  void TearDown() override {
    GameEntry::ResetForTests();
    PlatformMessage::ResetForTests();
    JvmFixture::TearDown();
  }

  std::function<void(int)> Record(const char* name) {
    return [this, name](int code) {
      results.push_back(std::string(name) + "=" + std::to_string(code));
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
    };
  }

  static constexpr const char* kInfo =
      R"({"mServertype":"public_server","mChannel":2,"mCompany":"某某公司","mQQ":"10001"})";
  std::vector<std::string> results;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(BridgeOverJvm, VivoRequestsGetTheirRepliesFromTheJavaSideInArrivalOrder) {
  EXPECT_EQ(GameEntry::CommonSDK->GetPlatformInfo(), kInfo);
  VIVOSDKComponent& vivo = *GameEntry::VIVOSDK.get();
  vivo.VIVOADInit(std::string("{\"appId\":\"激励🎬\"}"), Record("init"));
  vivo.VIVOGameCenterInit(std::nullopt, Record("centre"));
  // Replies take half a second. The first two requests leave at 0 and the video at 0.25, so
  // nothing has come by 0.45, two replies are in by 0.55 and the third by 1.05.
  host.RunFor(0.25);
  vivo.VIVOADVideoPlay(std::string("video-1"), Record("video"));
  host.RunFor(0.2);
  EXPECT_TRUE(results.empty());
  host.RunFor(0.1);
  EXPECT_EQ(results, (std::vector<std::string>{"init=1", "centre=1"}));
  host.RunFor(0.5);
  EXPECT_EQ(results, (std::vector<std::string>{"init=1", "centre=1", "video=1"}));
}

}  // namespace
}  // namespace android_test
