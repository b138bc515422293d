// The desktop's JVM side: the Java stand-in activity made from the "android" settings, replying
// from its worker thread on the host's clock.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "JvmFixture.h"
#include "app/InstallAndroidSide.h"
#include "engine/HeldVideos.h"
#include "engine/android/JvmAndroidSide.h"
#include "support/LogCapture.h"

namespace android_test {
namespace {

using nlohmann::ordered_json;

class JvmSide : public JvmFixture {
 protected:
  void Make(const ordered_json& android) {
    std::string error;
    auto side = engine::CreateJvmAndroidSide(android, &error);
    ASSERT_NE(side, nullptr) << error;
    host.SetAndroid(std::move(side));
  }
  void Send(std::vector<int> ids) {
    for (int id : ids) host.android()->SendGameMessageToPlatform(id, std::nullopt);
  }
  static std::string Reply(int id, int code) {
    return "{\"iMsgId\":" + std::to_string(id) + ",\"iPararm1\":" + std::to_string(code) + "}";
  }
};

TEST_F(JvmSide, GetInfoAnswersThePlatformInfoOfTheSettings) {
  ordered_json info = {{"mServertype", "dev_server"}, {"mChannel", 2}, {"mCompany", "上海某某🚗"}, {"mQQ", "10086"}};
  Make({{"info", info}});
  EXPECT_EQ(host.android()->getInfo(),
            R"({"mServertype":"dev_server","mChannel":2,"mCompany":"上海某某🚗","mQQ":"10086"})");

  host.SetAndroid(nullptr);
  Make({{"info", "not json"}});
  EXPECT_EQ(host.android()->getInfo(), "not json");
}

TEST_F(JvmSide, DefaultRulesAnswerInitGameCentreVideoAndLoginOfEveryVendorAfterHalfASecond) {
  Make(ordered_json::object());
  Send({201, 202, 203, 205, 207, 105, 605, 695, 95, -2, 701});
  host.RunFrames(29);
  EXPECT_TRUE(receiver->texts.empty()) << receiver->texts.front();
  host.Frame(1 / 60.0);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{Reply(201, 1), Reply(202, 1), Reply(205, 1), Reply(207, 1),
                                                       Reply(105, 1), Reply(605, 1)}));
  host.RunFor(2);
  EXPECT_EQ(receiver->texts.size(), 6u);
}

// The desktop window holds videos on this side as on the simulated one: the same interface.
TEST_F(JvmSide, HeldVideoWaitsForTheWindowsAnswer) {
  Make({{"replies", {{"605", {{"code", 1}, {"after", 0.1}}}}}});
  auto* held = dynamic_cast<engine::HeldVideos*>(host.android());
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->holdVideos());
  held->SetHoldVideos(true);
  EXPECT_TRUE(held->holdVideos());
  EXPECT_FALSE(held->AnswerVideo(1)) << "nothing held yet";
  Send({205, 505, 201, 605});  // 605 follows its own rule of the settings, not the hold
  host.RunFor(10);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{Reply(605, 1), Reply(201, 1)}));
  EXPECT_TRUE(held->AnswerVideo(0));
  host.Frame(1 / 60.0);
  EXPECT_EQ(receiver->texts.back(), Reply(205, 0)) << "the oldest held video first, with the window's code";
  held->SetHoldVideos(false);
  EXPECT_TRUE(held->AnswerVideo(1)) << "one already held stays held until answered";
  host.Frame(1 / 60.0);
  EXPECT_EQ(receiver->texts.back(), Reply(505, 1));
  EXPECT_FALSE(held->AnswerVideo(1));
}

// The settings rows of the Java side, through the game's own start: "android/side" "jvm" gives the
// desktop's Java side (holding videos for the window), "android/jvm" names the JDK to start.
TEST(JvmSettings, AJdkThatIsNotThereIsNamedAndTheGameRunsWithoutASide) {
  engine::Host host;
  testing_support::LogCapture log;
  InstallAndroidSide(host, {{"side", "jvm"}, {"jvm", "/nonexistent/jdk"}});
  // The process keeps the first JVM it starts (CTest runs each test in a process of its own).
  if (host.android()) GTEST_SKIP() << "a JVM already runs in this process";
  EXPECT_TRUE(log.ContainsPart("/nonexistent/jdk/lib/server/libjvm.so")) << "the JDK of the setting was tried";
}

TEST_F(JvmSide, TheSideSettingInstallsTheJavaSide) {
  InstallAndroidSide(host, {{"side", "jvm"}, {"info", {{"mChannel", 3}}}});
  ASSERT_NE(host.android(), nullptr);
  EXPECT_NE(dynamic_cast<engine::HeldVideos*>(host.android()), nullptr) << "the desktop's Java side";
  EXPECT_EQ(host.android()->getInfo(), R"({"mChannel":3})");
}

TEST_F(JvmSide, RulesOfTheSettingsOverrideTheDefaults) {
  Make({{"replies",
         {{"205", {{"code", 0}, {"after", 0.2}}},
          {"201", "none"},
          {"203", {{"after", 0}}},
          {"x1", "none"},
          {"207", "sometimes"}}}});
  EXPECT_TRUE(
      logs.Contains(R"(android/replies/x1 is not {"code": N, "after": seconds} or "none"; the default reply applies)"));
  EXPECT_TRUE(logs.Contains(
      R"(android/replies/207 is not {"code": N, "after": seconds} or "none"; the default reply applies)"));
  Send({201, 203, 205, 207});
  host.Frame(1 / 60.0);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{Reply(203, 1)}));
  host.RunFrames(11);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{Reply(203, 1), Reply(205, 0)}));
  host.RunFor(1);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{Reply(203, 1), Reply(205, 0), Reply(207, 1)}));
}

}  // namespace
}  // namespace android_test
