// The simulated Java side: platform info from settings, replies by rule after unscaled delays,
// delivered through the receiver object and traced.
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/AndroidSide.h"
#include "platform/sim/SimulatedAndroidSide.h"

using namespace platform_test;

namespace {

// Drives a SimulatedAndroidSide inside a real engine::Host and checks which JSON replies come
// back, when and in what order. The fixture puts an Inbox on the object named kReceiverName;
// Install hands the host a side built from settings text. A test then sends message ids, advances
// the host's clock by frames and compares the texts the Inbox collected. The closing test swaps
// the Inbox for the real bridge and a vendor component.
class SimulatedSide : public ::testing::Test {
 protected:
  SimulatedSide() {
    GameEntry::ResetForTests();
    receiver = host.world.CreateObject(std::string(engine::AndroidSide::kReceiverName))->AddComponent<Inbox>();
  }
  // The body runs before the members are destroyed, so the reset happens while host and its
  // components still exist.
  ~SimulatedSide() override { GameEntry::ResetForTests(); }

  // Stands in for the receiver: records what reaches the receive entry by name.
  class Inbox : public engine::Component {
   public:
    // The operation name is spelled out instead of taken from kReceiveOperation, so a changed
    // delivery name leaves texts empty and fails the tests.
    bool OnMessage(std::string_view operation, const std::string& argument) override {
      if (operation != "OnMessageFromPlatform2Game") return false;
      texts.push_back(argument);
      return true;
    }
    std::vector<std::string> texts;
  };

  // The reference is taken before the move hands ownership to the host. Treat it as dead once
  // another Install has replaced the side.
  SimulatedAndroidSide& Install(const std::string& settings) {
    auto side = std::make_unique<SimulatedAndroidSide>(host, nlohmann::ordered_json::parse(settings));
    SimulatedAndroidSide& ref = *side;
    host.SetAndroid(std::move(side));
    return ref;
  }
  void Frame() { host.Frame(1.0 / 60.0); }

  testing_support::LogCapture log;
  engine::Host host;
  Inbox* receiver = nullptr;
};

TEST_F(SimulatedSide, RewardedVideoIsAnsweredWithCodeOneHalfASecondLaterInUnscaledTime) {
  RecordingTrace trace;
  SimulatedAndroidSide& side = Install("{}");
  // At this scale half a second of game time would take 50 real seconds, so a delay counted in
  // scaled time would miss the check below.
  host.clock.SetTimeScale(0.01f);
  side.SendGameMessageToPlatform(205, std::string("video-id"));
  // 29 frames of 1/60 s make about 0.483 s, just short of the delay; the next frame reaches 0.5 s.
  host.RunFrames(29);
  EXPECT_TRUE(receiver->texts.empty());
  Frame();
  EXPECT_EQ(receiver->texts, std::vector<std::string>{R"({"iMsgId":205,"iPararm1":1})"});
  EXPECT_EQ(trace.in, receiver->texts);
  host.RunFor(5);
  EXPECT_EQ(receiver->texts.size(), 1u);
}

TEST_F(SimulatedSide, DefaultRulesAnswerInitGameCentreLoginAndVideoOnly) {
  SimulatedAndroidSide& side = Install("{}");
  // The answered ids lie in the hundreds 100 to 600 and end in 01, 02, 05 or 07. Among the silent
  // ones, 705 and 1005 end like a video request but lie outside that range, so matching on the
  // last two digits is not enough.
  const std::vector<int> answered = {101, 102, 105, 107, 201, 202, 205, 301, 302, 305, 307, 401,
                                     402, 405, 407, 501, 502, 505, 507, 601, 602, 605, 607};
  const std::vector<int> silent = {103, 104, 106, 108, 112, 195, 203, 206, 210, 295, 303, 304, 306,
                                   308, 395, 503, 504, 595, 403, -2,  0,   1,   5,   99,  705, 1005};
  for (int id : answered) side.SendGameMessageToPlatform(id, std::nullopt);
  for (int id : silent) side.SendGameMessageToPlatform(id, std::string(""));
  host.RunFor(2);
  // Built in sending order, so the comparison also requires replies to requests sent together to
  // keep that order.
  std::vector<std::string> expected;
  for (int id : answered) expected.push_back("{\"iMsgId\":" + std::to_string(id) + ",\"iPararm1\":1}");
  EXPECT_EQ(receiver->texts, expected);
}

TEST_F(SimulatedSide, SettingsOverrideCodeAndDelayOrSilenceAReply) {
  // 103 is silent by default and gains a reply here, while 405 sets a delay alone and keeps code
  // 1.
  SimulatedAndroidSide& side = Install(R"({"replies": {"305": {"code": 0, "after": 2},
      "201": "none", "103": {"code": 3, "after": 0}, "405": {"after": 1}}})");
  for (int id : {305, 201, 103, 405}) side.SendGameMessageToPlatform(id, std::nullopt);
  Frame();
  EXPECT_EQ(receiver->texts, std::vector<std::string>{R"({"iMsgId":103,"iPararm1":3})"});
  host.RunFor(1);
  EXPECT_EQ(receiver->texts.back(), R"({"iMsgId":405,"iPararm1":1})");
  // The clock now stands near 1.92 s, still before the 2 s of 305; the following 0.2 s carries it
  // past.
  host.RunFor(0.9);
  EXPECT_EQ(receiver->texts.size(), 2u);
  host.RunFor(0.2);
  EXPECT_EQ(receiver->texts.back(), R"({"iMsgId":305,"iPararm1":0})");
  host.RunFor(5);
  EXPECT_EQ(receiver->texts.size(), 3u);
}

TEST_F(SimulatedSide, MalformedRulesAreReportedAndTheDefaultApplies) {
  // The faults are a key that is no number, an unknown word, a code given as text, a negative
  // delay and a key too large for a 32-bit int. The valid rule for 202 must still silence it.
  SimulatedAndroidSide& side = Install(R"({"replies": {"abc": "none", "205": "sometimes",
      "101": {"code": "1"}, "102": {"after": -1}, "99999999999": "none", "202": "none"}})");
  EXPECT_EQ(
      log.Count("android/replies/205 is not {\"code\": N, \"after\": seconds} or \"none\"; the default reply applies"),
      1);
  for (const char* key : {"abc", "101", "102", "99999999999"})
    EXPECT_TRUE(log.ContainsPart(std::string("android/replies/") + key + " "));
  for (int id : {205, 101, 102, 202}) side.SendGameMessageToPlatform(id, std::nullopt);
  host.RunFor(1);
  EXPECT_EQ(receiver->texts,
            (std::vector<std::string>{R"({"iMsgId":205,"iPararm1":1})", R"({"iMsgId":101,"iPararm1":1})",
                                      R"({"iMsgId":102,"iPararm1":1})"}));
}

TEST_F(SimulatedSide, RepliesDueInOneFrameArriveInDueOrder) {
  SimulatedAndroidSide& side = Install(R"({"replies": {"101": {"after": 0.3}, "102": {"after": 0.1}}})");
  side.SendGameMessageToPlatform(101, std::nullopt);
  side.SendGameMessageToPlatform(102, std::nullopt);
  // One long frame makes both replies due at once. 102 was sent second but is due at 0.1 s, before
  // 101 at 0.3 s.
  host.Frame(1.0);
  EXPECT_EQ(receiver->texts,
            (std::vector<std::string>{R"({"iMsgId":102,"iPararm1":1})", R"({"iMsgId":101,"iPararm1":1})"}));
}

TEST_F(SimulatedSide, InfoIsTheCompactSettingsValueOrAStringAsItStands) {
  EXPECT_EQ(
      Install(R"({"info": {"mServertype": "dev_server", "mChannel": 2, "mCompany": "公司", "mQQ": "1"}})").getInfo(),
      R"({"mServertype":"dev_server","mChannel":2,"mCompany":"公司","mQQ":"1"})");
  // A string is handed over unquoted and unparsed, so settings can feed the game broken info text.
  EXPECT_EQ(Install(R"({"info": "{broken"})").getInfo(), "{broken");
  EXPECT_EQ(Install(R"({"info": 5})").getInfo(), "5");
  EXPECT_EQ(Install("{}").getInfo(), "");
}

TEST_F(SimulatedSide, HeldVideoWaitsForTheWindowsAnswer) {
  SimulatedAndroidSide& side = Install("{}");
  std::vector<Sent> seen;
  side.onOutbound = [&seen](int id, const std::optional<std::string>& payload) { seen.push_back({id, payload}); };
  side.SetHoldVideos(true);
  // Nothing is held yet, so there is no request to answer.
  EXPECT_FALSE(side.AnswerVideo(1));
  side.SendGameMessageToPlatform(505, std::string("video-id"));
  side.SendGameMessageToPlatform(501, std::nullopt);
  host.RunFor(10);
  EXPECT_EQ(receiver->texts, std::vector<std::string>{R"({"iMsgId":501,"iPararm1":1})"});
  EXPECT_TRUE(side.AnswerVideo(0));
  Frame();
  EXPECT_EQ(receiver->texts.back(), R"({"iMsgId":505,"iPararm1":0})");
  EXPECT_EQ(seen, (std::vector<Sent>{{505, "video-id"}, {501, std::nullopt}}));
}

// The whole road: a vendor request through the real bridge, answered by the simulated side.
TEST(SimulatedSideWithBridge, VideoRequestIsRewardedThroughTheReceiver) {
  // No fixture here, so the test clears the published components itself, before and after.
  GameEntry::ResetForTests();
  engine::Host host;
  host.SetAndroid(std::make_unique<SimulatedAndroidSide>(host, nlohmann::ordered_json::object()));
  GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
  GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
  Codes video;
  GameEntry::VIVOSDK->VIVOADVideoPlay("video-id", video.callback());
  host.RunFor(0.5);
  EXPECT_EQ(video.got, std::vector<int>{1});
  GameEntry::ResetForTests();
}

}  // namespace
