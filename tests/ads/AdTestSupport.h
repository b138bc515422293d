#pragma once
// Shared pieces of the ad framework tests: a fixture with its own host, a temporary assets folder,
// a fixed local clock (a Monday noon, UTC+8) and every process-wide ad state reset; a recorder of
// the "ad" trace lines; and a recording stand-in for the Java side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdConfigAssets.h"
#include "ads/AdLimit.h"
#include "ads/AdMgr.h"
#include "boot/GameEntry.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/ProcessState.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "platform/PlatformMessage.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"

namespace ads_test {

using namespace Vessa::AdFrame;

struct AdLine {
  std::string request;
  bool allowed;
  std::optional<std::string> rule;
  friend bool operator==(const AdLine&, const AdLine&) = default;
};

struct Sent {
  int id;
  std::optional<std::string> payload;
  friend bool operator==(const Sent&, const Sent&) = default;
};

class AdTrace : public engine::TraceSink {
 public:
  AdTrace() { engine::Trace::SetSink(this); }
  ~AdTrace() override { engine::Trace::SetSink(nullptr); }
  void AndroidOut(int, const std::optional<std::string>&) override {}
  void AndroidIn(std::string_view) override {}
  void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) override {
    lines.push_back({std::string(request), allowed, rule ? std::optional<std::string>(*rule) : std::nullopt});
  }
  std::vector<AdLine> lines;
};

// The Java side as the bridge contract describes it: it takes messages and answers nothing itself.
class RecordingAndroidSide : public engine::AndroidSide {
 public:
  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override {
    sent.push_back({id, payload});
  }
  std::string getInfo() override { return "{}"; }
  std::vector<Sent> sent;
};

inline engine::DateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return {y, mo, d, h, mi, s}; }

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    ResetProcessState();
    previousRoot_ = engine::Assets::Root();
    static std::atomic<int> counter = 0;
    assets = std::filesystem::temp_directory_path() /
             ("drive-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(assets);
    engine::Assets::SetRoot(assets);
    host.localClock.SetUtcOffset(8 * 3600);
    host.localClock.Set(At(2024, 6, 3, 12, 0));  // a Monday, after every default release moment
  }
  ~AdsTest() override {
    ResetProcessState();
    engine::Assets::SetRoot(previousRoot_);
    std::error_code ignored;
    std::filesystem::remove_all(assets, ignored);
  }

  // Every registered process-wide state, as a new host resets it (for cases that start a new
  // game on the same host), and the settings, which the application sets before its host.
  static void ResetProcessState() {
    engine::ProcessState::ResetAll();
    engine::Settings::Set(nlohmann::ordered_json::object());
  }

  void WriteAsset(const std::string& name, const std::string& text) {
    std::ofstream(assets / (name + ".json"), std::ios::binary) << text;
  }
  void WriteConfig(const AdParam& record) {
    nlohmann::ordered_json j = {{"adParams", {AdConfigAssets::ToJson(record)}}, {"currentParamIndex", 0}};
    WriteAsset(std::string(AdConfigAssets::kAdParamAsset), j.dump());
  }
  static std::shared_ptr<const AdParamScriptObject> Config(const AdParam& record) {
    auto config = std::make_shared<AdParamScriptObject>();
    config->adParams = {record};
    return config;
  }

  // A policy on its own object, initialised with the record.
  template <class Policy>
  Policy* AddPolicy(const AdParam& record) {
    auto* policy = host.world.CreateObject("Policy")->AddComponent<Policy>();
    policy->OnInit(Config(record), nullptr);
    return policy;
  }

  void SetService(const std::string& service, const std::string& hostAndPort) {
    nlohmann::ordered_json settings = engine::Settings::Get();
    settings["services"][service] = hostAndPort;
    engine::Settings::Set(settings);
  }

  ::testing::AssertionResult RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    return testing_support::StepUntil(host, done, maxFrames);
  }
  // Requests that fail at once finish in the next frame's routines, so one frame always runs.
  ::testing::AssertionResult RunUntilIdle() {
    host.Frame(1.0 / 60.0);
    return RunUntil([this] { return host.http.pending() == 0; });
  }

  testing_support::LogCapture log;
  engine::Host host;
  std::filesystem::path assets;

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace ads_test
