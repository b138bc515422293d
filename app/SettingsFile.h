#pragma once
// SettingsFile: reads the shipped defaults (assets/settings.json) and an optional --settings file,
// checks both against the known keys and their JSON types, merges the file over the defaults key
// by key, and applies the result to engine::Settings and the host. Called once by the app before
// the game starts; a wrong settings file stops the start with an error that names the key.
//
// "android/info" is free-form (kept exactly as written, and replaced whole by a --settings file);
// "android/replies" maps message ids ("305", "-2") to {"code": int, "after": seconds} or "none".
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Host;
}  // namespace engine

struct SettingsLoad {
  nlohmann::ordered_json merged = nlohmann::ordered_json::object();
  std::optional<std::string> error;  // set: the game must not start
};

class SettingsFile {
 public:
  static SettingsLoad Load(const std::filesystem::path& defaults,
                           const std::optional<std::filesystem::path>& overrides);

  // One settings file's text, parsed and checked; on failure nothing, with `settings: ...` in
  // error naming the file (name) and the key. Nesting beyond engine::kMaxJsonDepth is refused.
  static std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string_view name, std::string& error);
  // The first problem in a settings document, e.g. `unknown key "android/sid"`; nullopt when sound.
  static std::optional<std::string> Validate(const nlohmann::ordered_json& settings);
  // over's members replace base's; where both hold an object, key by key (except free-form members).
  static nlohmann::ordered_json Merge(nlohmann::ordered_json base, const nlohmann::ordered_json& over);
  // Every key a settings file may set, '/'-joined ("screen/width"), in the table's order; the
  // objects that only group keys ("screen") are left out. What drive --help and the README list.
  static std::vector<std::string_view> Keys();
  // engine::Settings, the screen size, the HTTP client's extra CA and the random seed.
  static void Apply(const nlohmann::ordered_json& settings, engine::Host& host);
};
