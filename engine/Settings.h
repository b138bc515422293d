#pragma once
// Settings: the merged settings of this run (assets/settings.json with the --settings file over
// it), set once by the application before the game starts, read by whoever needs a value.
// Tests set what they need. Reading a missing key gives the fallback.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  static const nlohmann::ordered_json& Get() { return Storage(); }
  static void Set(nlohmann::ordered_json merged) { Storage() = std::move(merged); }
  // A value by path of keys ("services/<name>"); nullptr when absent.
  static const nlohmann::ordered_json* Find(std::string_view path);
  static std::string String(std::string_view path, std::string_view fallback = "");
  static bool Bool(std::string_view path, bool fallback);
  // The host (with an optional port) of the remote service the game names (its key under
  // "services"), cleaned of surrounding blanks and trailing "/" so that every caller builds its
  // address the same way. Empty when none is configured.
  static std::string ServiceHost(std::string_view service);
  // Whether the service has a host. When it has none, logs at information level that `what`
  // (e.g. "the remote switch file") is not asked, and why, and answers false: a desktop run
  // without services is not a failure of the service.
  static bool ServiceConfigured(std::string_view service, std::string_view what);

 private:
  static nlohmann::ordered_json& Storage() {
    static nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    return settings;
  }
};

}  // namespace engine
