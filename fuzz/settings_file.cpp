// A --settings file (SettingsFile::Parse): it is refused with a `settings: ` line, or it is an
// object whose keys and types pass the check, and merged over the shipped defaults it still does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/SettingsFile.h"
#include "fuzz/FuzzHost.h"

namespace {

const nlohmann::ordered_json& Defaults() {
  static const nlohmann::ordered_json defaults = [] {
    SettingsLoad load = SettingsFile::Load(std::string(DRIVE_SOURCE_DIR) + "/assets/settings.json", std::nullopt);
    if (load.error) __builtin_trap();
    return load.merged;
  }();
  return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto parsed = SettingsFile::Parse(fuzzing::AsText(data, size), "fuzz.json", error);
  if (!parsed) {
    if (error.rfind("settings: ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!parsed->is_object() || SettingsFile::Validate(*parsed)) __builtin_trap();
  if (SettingsFile::Validate(SettingsFile::Merge(Defaults(), *parsed))) __builtin_trap();
  return 0;
}
