#pragma once
// Shared pieces of the start-up tests: a stand-in for the Java side that the test answers by hand
// (through the receiver, as the Java side does), and a fixture with its own host, a temporary
// assets folder holding the ad configuration, the start scene and a small menu scene registered,
// and every process-wide state of the game reset.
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
#include "ads/AdMgr.h"
#include "boot/GameEntry.h"
#include "content/StartScene.h"
#include "core/ScenarioEnum.h"
#include "engine/AndroidSide.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/ProcessState.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/CommonSDKHelper.h"
#include "platform/PlatformMessage.h"
#include "startup/PrivacyWnd.h"
#include "support/LogCapture.h"
#include "support/SceneProbe.h"

namespace startup_test {

using Json = nlohmann::ordered_json;
using Vessa::AdFrame::AdParam;
using Vessa::AdFrame::Age;
using Vessa::AdFrame::Platform;

struct Sent {
  int id;
  std::optional<std::string> payload;
  friend bool operator==(const Sent&, const Sent&) = default;
};

// The Java side by the bridge contract: takes messages, answers the info query; replies come
// only when the test sends them.
class HandAnsweredSide : public engine::AndroidSide {
 public:
  explicit HandAnsweredSide(std::vector<std::string>& events) : events_(events) {}
  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override {
    sent.push_back({id, payload});
    events_.push_back("out " + std::to_string(id));
  }
  std::string getInfo() override { return info; }

  std::vector<Sent> sent;
  std::string info;

 private:
  std::vector<std::string>& events_;
};

inline std::string Info(std::string_view servertype, int channel, std::string_view company = "Vessa",
                        std::string_view qq = "10000") {
  return Json{{"mServertype", servertype}, {"mChannel", channel}, {"mCompany", company}, {"mQQ", qq}}.dump();
}

class StartupTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  StartupTest() {
    ResetProcessState();
    previousRoot_ = engine::Assets::Root();
    static std::atomic<int> counter = 0;
    assets = std::filesystem::temp_directory_path() /
             ("drive-startup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(assets);
    engine::Assets::SetRoot(assets);
    engine::Screen::Reset();
    AdParam record;
    record.platform = Platform::VivoApk;  // a VivoRpk manager would store consent by itself
    WriteConfig(record);
    host.prefs->onChange = [this](std::string_view op, std::string_view key, std::string_view value) {
      events.push_back("pref " + std::string(op) + " " + std::string(key) + (value.empty() ? "" : "=") +
                       std::string(value));
    };
    InstallStartScene(host.world);
    host.world.RegisterScene(SceneIndex(ScenarioEnum::Menu), "Menu",
                             [](engine::World& w) { w.CreateObject("MenuRoot"); });
  }
  ~StartupTest() override {
    ResetProcessState();
    engine::Assets::UnregisterTemplate(PrivacyWnd::kTemplatePath);
    engine::Assets::SetRoot(previousRoot_);
    engine::Screen::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(assets, ignored);
  }

  // Every registered process-wide state, as a new host resets it (for cases that start a new
  // game on the same host), and the settings, which the application sets before its host.
  static void ResetProcessState() {
    engine::ProcessState::ResetAll();
    engine::Settings::Set(Json::object());
  }

  void WriteConfig(const AdParam& record) {
    Json j = {{"adParams", {Vessa::AdFrame::AdConfigAssets::ToJson(record)}}, {"currentParamIndex", 0}};
    std::ofstream(assets / (std::string(Vessa::AdFrame::AdConfigAssets::kAdParamAsset) + ".json"), std::ios::binary)
        << j.dump();
  }
  void RemoveConfig() {
    std::filesystem::remove(assets / (std::string(Vessa::AdFrame::AdConfigAssets::kAdParamAsset) + ".json"));
  }
  static void SetSetting(const std::string& path, Json value) {
    Json settings = engine::Settings::Get();
    settings[Json::json_pointer("/" + path)] = std::move(value);
    engine::Settings::Set(settings);
  }

  HandAnsweredSide& UseAndroidSide(std::string info) {
    auto owned = std::make_unique<HandAnsweredSide>(events);
    HandAnsweredSide* side = owned.get();
    side->info = std::move(info);
    host.SetAndroid(std::move(owned));
    return *side;
  }
  // A reply as the Java side delivers it: by object and operation name; drained next frame.
  void Reply(int id, int code) {
    host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation,
                           Json{{"iMsgId", id}, {"iPararm1", code}}.dump());
  }
  // Loads the start scene in the form of the setting "start" and runs its first frame.
  void Start(std::string_view form) {
    SetSetting("start", std::string(form));
    host.world.LoadSceneAsync(SceneIndex(ScenarioEnum::Default));
    Frames(1);
  }

  void Frames(int count) { host.RunFrames(count, kFrame); }
  void RunFor(double seconds) { host.RunFor(seconds, kFrame); }
  int Scene() const { return host.world.currentSceneIndex(); }

  engine::Object* Find(std::string_view path) const { return probe().Find(path); }
  bool Shown(std::string_view path) const { return probe().Shown(path); }
  std::string TextAt(std::string_view path) const { return probe().TextAt(path); }
  bool Press(std::string_view path) const { return probe().Press(path); }
  testing_support::SceneProbe probe() const { return testing_support::SceneProbe(host.world); }
  std::vector<int> SentIds(const HandAnsweredSide& side) const {
    std::vector<int> ids;
    for (auto& s : side.sent) ids.push_back(s.id);
    return ids;
  }

  testing_support::LogCapture log;
  std::vector<std::string> events;  // outbound messages and preference changes, in order
  std::filesystem::path assets;
  engine::Host host;

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace startup_test
