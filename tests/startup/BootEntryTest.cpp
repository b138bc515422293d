// The boot entry: the registry from its children, the platform info read at its first frame, and
// the remote switch file fetched over HTTPS from a loopback server.
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "boot/SceneComponent.h"
#include "boot/UIComponent.h"
#include "platform/VendorChannel.h"
#include "support/StepUntil.h"
#include "support/TestServers.h"

namespace startup_test {
namespace {

using testing_support::LoopbackServer;
using testing_support::StepUntil;
using testing_support::TestCa;

// Tests of the boot itself, without a server. They either build the object tree inside a
// BuildScope and look at the GameEntry registry, or run Start("official") and look at what reached
// PlatformMessage, the page and the log. SwitchFile further down adds the HTTPS server for the
// request that follows usable platform info.
class BootEntry : public StartupTest {};

TEST_F(BootEntry, RegistryIsFilledFromTheChildrenAndAMissingChildLeavesOnlyItsEntryEmpty) {
  engine::Object* root = nullptr;
  {
    engine::World::BuildScope scope(host.world);
    root = BuildOfficialStart(host.world);
    // The child is removed and flushed while the build scope is still open, so GameEntry finds the
    // tree already without it when it fills the registry.
    host.world.Destroy(root->FindChild("OhayooSDK"));
    host.world.FlushDestroyed();
  }
  EXPECT_EQ(GameEntry::UI.get(), root->FindChild("Canvas")->GetComponent<UIComponent>());
  EXPECT_EQ(GameEntry::CommonSDK.get(), root->FindChild("CommonSDK")->GetComponent<CommonSDKComponent>());
  EXPECT_EQ(GameEntry::VIVOSDK.get(), root->FindChild("VIVOSDK")->GetComponent<VIVOSDKComponent>());
  EXPECT_EQ(GameEntry::OPPOSDK.get(), root->FindChild("OPPOSDK")->GetComponent<OPPOSDKComponent>());
  EXPECT_EQ(GameEntry::HUAWEISDK.get(), root->FindChild("HUAWEISDK")->GetComponent<HUAWEISDKComponent>());
  EXPECT_EQ(GameEntry::XiaoMiSDK.get(), root->FindChild("XiaoMiSDK")->GetComponent<XiaoMiSDKComponent>());
  EXPECT_EQ(GameEntry::Scene.get(), root->FindChild("SceneMgr")->GetComponent<SceneComponent>());
  EXPECT_FALSE(GameEntry::OhayooSDK);
  EXPECT_TRUE(
      log.Contains("GameEntry: no OhayooSDK component on a child \"OhayooSDK\"; its registry entry stays empty"));
}

// An entry needs both the child's name and the matching component type. The child named VIVOSDK
// carries an OPPO component here, so the VIVO entry stays empty, while the OPPO entry must point
// to the component on the child of its own name and not to the misplaced one.
TEST_F(BootEntry, AChildCarryingAnotherVendorsComponentIsNotPublishedAndAResetEmptiesEveryEntry) {
  OPPOSDKComponent* oppo = nullptr;
  {
    engine::World::BuildScope scope(host.world);
    engine::Object* root = host.world.CreateObject("GameEntry");
    host.world.CreateObject("VIVOSDK", root)->AddComponent<OPPOSDKComponent>();
    oppo = host.world.CreateObject("OPPOSDK", root)->AddComponent<OPPOSDKComponent>();
    root->AddComponent<GameEntry>();
  }
  // The VIVO entry never hands out the OPPO component as a VIVO one.
  EXPECT_FALSE(GameEntry::VIVOSDK);
  EXPECT_TRUE(log.Contains("GameEntry: no VIVOSDK component on a child \"VIVOSDK\"; its registry entry stays empty"));
  EXPECT_EQ(GameEntry::OPPOSDK.get(), oppo);

  {
    engine::World::BuildScope scope(host.world);
    BuildOfficialStart(host.world);
  }
  // On the complete tree a channel has a component exactly when its row says it is published, so
  // rows without one are checked as well. After the reset all rows must be empty.
  for (const VendorChannel& row : VendorChannels()) EXPECT_EQ(row.component() != nullptr, row.published()) << row.word;
  ResetProcessState();
  for (const VendorChannel& row : VendorChannels()) EXPECT_EQ(row.component(), nullptr) << row.word;
  EXPECT_FALSE(GameEntry::CommonSDK || GameEntry::UI || GameEntry::Scene);
}

// No switch file host is set here, so the boot logs that it skips the request and still shows the
// page.
TEST_F(BootEntry, PlatformInfoIsStoredAndTheStartPageShown) {
  UseAndroidSide(Info("dev_server", 5, "Halvane", "12345"));
  Start("official");
  EXPECT_EQ(PlatformMessage::mServertype, "dev_server");
  EXPECT_EQ(PlatformMessage::mChannel, 5);
  EXPECT_EQ(PlatformMessage::mCompany, "Halvane");
  EXPECT_EQ(PlatformMessage::mQQ, "12345");
  EXPECT_TRUE(Shown("GameEntry/Canvas/pag_Advise"));
  EXPECT_TRUE(
      log.Contains("no host is configured for the remote switch file (services/switchFile), so it is not asked"));
}

// The members are read in the order mServertype, mChannel, mCompany, mQQ, and each is stored
// before the next is read. With mChannel given as "2" the server type is kept and the channel
// stays 0; with mCompany missing both are kept. The number 4294967298 is 2^32 + 2 and would turn
// into a plausible 2 if it were cut to 32 bits, so the expected 0 shows that it is refused.
TEST_F(BootEntry, UnusablePlatformInfoStopsTheBootKeepingWhatWasReadBeforeTheFault) {
  struct Case {
    const char* info;
    const char* reason;
    std::optional<std::string> servertype;
    int channel;
  } cases[] = {
      {"", "the Android side gave no text", std::nullopt, 0},
      {"{mChannel: 2}", "not JSON", std::nullopt, 0},
      {"[\"public_server\", 2]", "not a JSON object", std::nullopt, 0},
      {R"({"mServertype":1,"mChannel":2,"mCompany":"C","mQQ":"1"})", "\"mServertype\" is missing or not a string",
       std::nullopt, 0},
      {R"({"mServertype":"public_server","mChannel":"2","mCompany":"C","mQQ":"1"})",
       "\"mChannel\" is missing or not a 32-bit integer", "public_server", 0},
      {R"({"mServertype":"public_server","mChannel":2.5,"mCompany":"C","mQQ":"1"})",
       "\"mChannel\" is missing or not a 32-bit integer", "public_server", 0},
      {R"({"mServertype":"public_server","mChannel":4294967298,"mCompany":"C","mQQ":"1"})",
       "\"mChannel\" is missing or not a 32-bit integer", "public_server", 0},
      {R"({"mServertype":"public_server","mChannel":2,"mQQ":"1"})", "\"mCompany\" is missing or not a string",
       "public_server", 2},
      {R"({"mServertype":"public_server","mChannel":2,"mCompany":"C","mQQ":10000})",
       "\"mQQ\" is missing or not a string", "public_server", 2},
  };
  HandAnsweredSide& side = UseAndroidSide("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    // What an earlier case stored would otherwise pass for something this case had read.
    PlatformMessage::ResetForTests();
    log.Clear();
    side.info = c.info;
    Start("official");
    ASSERT_FALSE(log.lines.empty());
    // The error has to be the last line logged, so the boot does nothing more that logs after the
    // fault.
    EXPECT_EQ(log.lines.back().level, engine::LogLevel::Error);
    EXPECT_TRUE(
        log.ContainsPart("platform info is not usable: " + std::string(c.reason) + "; the start page is not shown"));
    EXPECT_EQ(PlatformMessage::mServertype, c.servertype);
    EXPECT_EQ(PlatformMessage::mChannel, c.channel);
    // The switch file is not asked for, and the page neither shows nor starts the chain.
    EXPECT_FALSE(log.ContainsPart("请求错误"));
    EXPECT_EQ(host.http.pending(), 0u);
    EXPECT_FALSE(Shown("GameEntry/Canvas"));
    // Gives a page that had wrongly started its chain four seconds to send a message or change the
    // scene.
    RunFor(4);
    EXPECT_TRUE(side.sent.empty());
    EXPECT_EQ(Scene(), 0);
  }
}

// With no Android side set up, the call logs the missing object and yields empty text, so the boot
// ends the same way as with the empty info in the table above.
TEST_F(BootEntry, WithoutAnAndroidSideTheBootStopsAtTheEmptyInfo) {
  Start("official");
  EXPECT_TRUE(log.Contains("不存在安卓对象"));
  EXPECT_TRUE(log.ContainsPart("platform info is not usable: the Android side gave no text"));
  EXPECT_FALSE(Shown("GameEntry/Canvas"));
}

// Fixture for the remote switch file: a loopback server under a test CA, and an Android side whose
// info selects the channel. One server and one host serve all boots of a test.
class SwitchFile : public StartupTest {
 protected:
  // The members declared below are already built when this body runs, so the CA file and the
  // server's host name can be used here.
  SwitchFile() {
    host.http.SetCaFile(ca.caFile());
    SetSetting("services/switchFile", server.host());
  }

  // One boot on `channel` with the server answering `body`; `switchBefore` is the value stored
  // before the file arrives.
  void Boot(int channel, std::string body, int status = 200, bool switchBefore = false) {
    PlatformMessage::ResetForTests();
    // Set after the reset, so that this is the value the boot starts from.
    PlatformMessage::mNetSwitch = switchBefore;
    // Replaces the reply of the boot before, as the server lives for the whole test.
    server.Reply("/VantorAD/qorbvads.txt", status, std::move(body));
    side.info = Info("dev_server", channel);
    Start("official");
    EXPECT_TRUE(StepUntil(
        host, [&] { return host.http.pending() == 0; }, 600))
        << "the switch file";
    // The client being idle only means that the answer has arrived; one more frame lets the boot
    // act on it.
    Frames(1);
  }

  TestCa ca;
  LoopbackServer server{ca.Issue()};
  HandAnsweredSide& side = UseAndroidSide("");
};

// Channel 1 reads oppo, 2 reads vivo, and the others tried here, including 0 and the unlisted 6,
// read hw. The switch starts false and only the right member is true, so reading a wrong one would
// leave it false.
TEST_F(SwitchFile, TheChannelsMemberIsStoredOppoVivoOrHwForEveryOtherChannel) {
  struct Case {
    int channel;
    const char* body;  // the channel's member is the only true one
  } cases[] = {
      {1, R"({"oppo":true,"vivo":false,"hw":false})"}, {2, R"({"oppo":false,"vivo":true,"hw":false})"},
      {3, R"({"oppo":false,"vivo":false,"hw":true})"}, {5, R"({"oppo":false,"vivo":false,"hw":true,"x":1})"},
      {0, R"({"oppo":false,"vivo":false,"hw":true})"}, {6, R"({"hw":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    Boot(c.channel, c.body);
    EXPECT_TRUE(PlatformMessage::mNetSwitch);
  }
  EXPECT_EQ(PlatformMessage::url, "https://" + server.host() + "/VantorAD/qorbvads.txt");
  EXPECT_EQ(server.requests().back().target, "/VantorAD/qorbvads.txt");
}

// The switch starts true, so falling back to false on a bad body would show. A missing member, the
// text "true", the number 1 and null all fail to count as a boolean.
TEST_F(SwitchFile, ABodyWithoutABooleanForTheChannelLeavesTheSwitchAsItWas) {
  const char* bodies[] = {"not json",           R"([true])",     R"({"oppo":true,"hw":true})",
                          R"({"vivo":"true"})", R"({"vivo":1})", R"({"vivo":null})"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Boot(2, body, 200, true);
    EXPECT_TRUE(PlatformMessage::mNetSwitch);
    EXPECT_TRUE(log.ContainsPart("switch file"));
  }
  // The counterpart: from the same starting value, a real false does turn the switch off.
  Boot(2, R"({"vivo":false})", 200, true);
  EXPECT_FALSE(PlatformMessage::mNetSwitch);
}

// The body would turn the switch on for channel 2, so the switch staying false shows that a 404 is
// refused whatever its body says.
TEST_F(SwitchFile, AFailedRequestLogsTheClientsErrorText) {
  Boot(2, R"({"vivo":true})", 404);
  EXPECT_FALSE(PlatformMessage::mNetSwitch);
  ASSERT_TRUE(log.ContainsPart("请求错误: "));
  for (auto& line : log.lines)
    if (line.text.starts_with("请求错误: ")) {
      EXPECT_EQ(line.level, engine::LogLevel::Error);
    }
}

// Overrides the host set by the fixture. The address is not even put together, so the url stays
// empty, and the server sees no request.
TEST_F(SwitchFile, AnEmptyHostSaysSoWithoutTouchingTheNetwork) {
  SetSetting("services/switchFile", "");
  side.info = Info("dev_server", 2);
  Start("official");
  Frames(1);
  EXPECT_TRUE(
      log.Contains("no host is configured for the remote switch file (services/switchFile), so it is not asked"));
  EXPECT_FALSE(log.Contains("请求错误"));
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(PlatformMessage::url.empty());
}

}  // namespace
}  // namespace startup_test
