#pragma once
// Shared pieces of the bridge tests: a recording stand-in for the Java side, a trace recorder,
// and a fixture with a host, the bridge published in the registry, and the vendor components.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot/GameEntry.h"
#include "engine/AndroidSide.h"
#include "engine/Host.h"
#include "engine/Trace.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/PlatformMessage.h"
#include "support/LogCapture.h"

namespace platform_test {

struct Sent {
  int id;
  std::optional<std::string> payload;
  friend bool operator==(const Sent&, const Sent&) = default;
};

// The Java side as the bridge contract describes it: takes messages, answers the info query.
class RecordingAndroidSide : public engine::AndroidSide {
 public:
  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override {
    sent.push_back({id, payload});
  }
  std::string getInfo() override { return info; }

  std::vector<Sent> sent;
  std::string info = R"({"mServertype":"public_server","mChannel":2,"mCompany":"C","mQQ":"1"})";
};

class RecordingTrace : public engine::TraceSink {
 public:
  RecordingTrace() { engine::Trace::SetSink(this); }
  ~RecordingTrace() override { engine::Trace::SetSink(nullptr); }
  void AndroidOut(int id, const std::optional<std::string>& payload) override { out.push_back({id, payload}); }
  void AndroidIn(std::string_view raw) override { in.emplace_back(raw); }
  void Ad(std::string_view, bool, std::optional<std::string_view>) override {}

  std::vector<Sent> out;
  std::vector<std::string> in;
};

// The capture holds exactly one line, this one.
inline void ExpectOnlyLine(const testing_support::LogCapture& log, engine::LogLevel level, const std::string& text) {
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, text);
  EXPECT_EQ(log.lines[0].level, level);
}

// Records the codes a result callback is called with.
struct Codes {
  std::vector<int> got;
  std::function<void(int)> callback() {
    return [this](int code) { got.push_back(code); };
  }
};

class BridgeTest : public ::testing::Test {
 protected:
  // withSide false: a desktop preview without an Android side.
  explicit BridgeTest(bool withSide = true) {
    if (withSide) {
      auto side = std::make_unique<RecordingAndroidSide>();
      android = side.get();
      host.SetAndroid(std::move(side));
    }
    bridge = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::CommonSDK = bridge;
  }

  // Publishes every routed vendor component, as the boot entry does.
  void AddVendors() {
    GameEntry::OPPOSDK = host.world.CreateObject("OPPOSDK")->AddComponent<OPPOSDKComponent>();
    GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
    GameEntry::HUAWEISDK = host.world.CreateObject("HUAWEISDK")->AddComponent<HUAWEISDKComponent>();
    GameEntry::OhayooSDK = host.world.CreateObject("OhayooSDK")->AddComponent<OhayooSDKComponent>();
    GameEntry::XiaoMiSDK = host.world.CreateObject("XiaoMiSDK")->AddComponent<XiaoMiSDKComponent>();
  }

  // Delivered as the Java side delivers: by object and operation name.
  void Receive(const std::string& text) {
    host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation, text);
  }
  CommonSDKHelper* helper() const { return bridge->m_CommonSDKHelper.get(); }
  void Frame() { host.Frame(1.0 / 60.0); }

  testing_support::LogCapture log;
  engine::Host host;
  RecordingAndroidSide* android = nullptr;
  CommonSDKComponent* bridge = nullptr;
};

}  // namespace platform_test
