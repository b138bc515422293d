/*
 * Looks values up in one process-wide JSON tree by slash-separated path. The typed readers share
 * one walk, so an absent value and one of the wrong type both give the fallback.
 */
#include "engine/Settings.h"

#include <cctype>

#include "engine/Log.h"

namespace engine {

// An empty path gives the whole tree. The pointer leads into the stored settings, so it holds only
// until Set replaces them.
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

bool Settings::Bool(std::string_view path, bool fallback) {
  const auto* v = Find(path);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string Settings::ServiceHost(std::string_view service) {
  std::string host = String("services/" + std::string(service));
  // A value " host:80/ " loses its trailing blank, then the slash, then the leading blank, leaving
  // "host:80". The cast is needed because isspace is undefined for negative values.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!host.empty() && (blank(host.back()) || host.back() == '/')) host.pop_back();
  size_t start = 0;
  while (start < host.size() && blank(host[start])) ++start;
  return host.substr(start);
}

bool Settings::ServiceConfigured(std::string_view service, std::string_view what) {
  if (!ServiceHost(service).empty()) return true;
  Log::Info("no host is configured for " + std::string(what) + " (services/" + std::string(service) +
            "), so it is not asked");
  return false;
}

}  // namespace engine
