// Placeholder implementation (in memory); the SQLite store replaces it.
#include "engine/prefs/PreferenceStore.h"

namespace engine {

struct PreferenceStore::Impl {
  std::filesystem::path file;
  std::map<std::string, std::variant<int, std::string>, std::less<>> values;
};

PreferenceStore::PreferenceStore(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
}
PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}
std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}
bool PreferenceStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }
void PreferenceStore::SetInt(std::string_view key, int value) {
  impl_->values.insert_or_assign(std::string(key), value);
  if (onChange) onChange("set", key, std::to_string(value));
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  impl_->values.insert_or_assign(std::string(key), std::string(value));
  if (onChange) onChange("set", key, value);
}
void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it != impl_->values.end()) impl_->values.erase(it);
}
void PreferenceStore::DeleteAll() {
  impl_->values.clear();
  if (onChange) onChange("delete_all", "", "");
}
bool PreferenceStore::Flush() {
  if (onChange) onChange("flush", "", "");
  return true;
}
void PreferenceStore::Commit() {}
const std::filesystem::path& PreferenceStore::file() const { return impl_->file; }

}  // namespace engine
