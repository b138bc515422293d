#include "engine/Settings.h"

namespace engine {

const nlohmann::ordered_json* Settings::Find(std::string_view path) {
  const nlohmann::ordered_json* at = &Storage();
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string key(path.substr(0, slash));
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at;
}

std::string Settings::String(std::string_view path, std::string_view fallback) {
  const auto* v = Find(path);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

}  // namespace engine
