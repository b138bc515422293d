#pragma once
// HeadlessGame: the whole game on a host of its own, set up as the drive executable sets up a
// headless run: the shipped settings with `overrides` merged over them, the Android side they
// choose, the game's content and the start scene, loading at the first frame. Its host resets
// every process-wide state of the game when it is made, so runs in one process start alike. Made by the soak test and
// the benchmarks; lives as long as the run it plays.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/InstallAndroidSide.h"
#include "app/SettingsFile.h"
#include "content/Content.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Settings.h"
#include "runner/Runner.h"
#include "runner/Script.h"

class HeadlessGame {
 public:
  static std::filesystem::path SourceAssets() { return std::filesystem::path(DRIVE_SOURCE_DIR) / "assets"; }

  // storeFile empty: the preferences live in memory. assets: the folder of settings.json and the
  // configuration assets.
  explicit HeadlessGame(const nlohmann::ordered_json& overrides, const std::filesystem::path& storeFile = {},
                        const std::filesystem::path& assets = SourceAssets())
      : host(storeFile) {
    engine::Assets::SetRoot(assets);
    SettingsLoad defaults = SettingsFile::Load(assets / "settings.json", std::nullopt);
    settingsError = defaults.error.value_or("");
    nlohmann::ordered_json merged = SettingsFile::Merge(std::move(defaults.merged), overrides);
    if (auto error = SettingsFile::Validate(merged)) settingsError = *error;
    host.random.Seed(1);
    SettingsFile::Apply(merged, host);
    auto android = merged.find("android");
    InstallAndroidSide(host, android != merged.end() ? *android : nlohmann::ordered_json::object());
    InstallContent(host);
    host.world.LoadSceneAsync(0);
  }
  ~HeadlessGame() { engine::Settings::Set(nlohmann::ordered_json::object()); }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Plays runner script text ("wait 5\nclick MenuWnd/StartBtn"); the runner's exit code, with
  // the reason of a failure in `failure`.
  int Play(std::string_view script) {
    ParsedScript parsed = Script::Parse(script);
    if (parsed.error) {
      failure = parsed.error->Describe();
      return Runner::kExitScriptError;
    }
    Runner runner(host, nullptr);
    int code = runner.Run(parsed.commands);
    failure = runner.failure();
    return code;
  }

  engine::Host host;
  std::string settingsError;  // empty when the settings were sound
  std::string failure;        // of the last Play
};
