/*
 * Keeps the process-wide registries of templates and in-memory assets, and reads JSON assets from
 * disk. The registries and the root path are function-local statics reached through accessors, so
 * they exist from their first use, even during static initialization. LoadJson keeps no copy: each
 * call reads and parses the file again.
 */
#include "engine/Assets.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Log.h"
#include "engine/ParseJson.h"
#include "engine/ReadTextFile.h"

namespace engine {
namespace {
std::map<std::string, Template, std::less<>>& Templates() {
  // The transparent comparator lets a string_view be looked up without building a string.
  static std::map<std::string, Template, std::less<>> templates;
  return templates;
}
std::filesystem::path& RootPath() {
  static std::filesystem::path root = "assets";
  return root;
}
}  // namespace

void Assets::RegisterTemplate(std::string path, Template::Builder build) {
  // Registering a path again replaces its template in place, so a pointer from LoadTemplate then
  // sees the new builder; unregistering the path leaves such a pointer dangling.
  Templates().insert_or_assign(std::move(path), Template(std::move(build)));
}

void Assets::UnregisterTemplate(std::string_view path) {
  auto it = Templates().find(path);
  if (it != Templates().end()) Templates().erase(it);
}

const Template* Assets::LoadTemplate(std::string_view path) {
  auto it = Templates().find(path);
  return it == Templates().end() ? nullptr : &it->second;
}

void Assets::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& Assets::Root() { return RootPath(); }

std::optional<nlohmann::ordered_json> Assets::LoadJson(std::string_view name) {
  std::filesystem::path file = RootPath() / (std::string(name) + ".json");
  std::string problem;
  int error = 0;
  std::optional<std::string> text = ReadTextFile(file, problem, kMaxTextFileBytes, &error);
  if (!text) {
    // Tested before the existence check, so that a shortage is not reported as a missing file.
    if (IsResourceShortage(error))
      Log::Error("Asset " + file.string() + " cannot be read now: the game is out of system resources (" + problem +
                 "); it is not missing, and is read again at its next use");
    else if (!std::filesystem::exists(file))
      Log::Error("Asset " + file.string() + " is missing");
    else
      Log::Error("Asset " + file.string() + " cannot be read (" + problem + ")");
    return std::nullopt;
  }
  auto json = ParseJson<nlohmann::ordered_json>(*text, &problem);
  if (json.is_discarded()) {
    Log::Error("Asset " + file.string() + " is not valid JSON (" + problem + ")");
    return std::nullopt;
  }
  return json;
}

std::vector<std::pair<std::string, std::shared_ptr<ConfigAsset>>>& Assets::ConfigAssets() {
  static std::vector<std::pair<std::string, std::shared_ptr<ConfigAsset>>> assets;
  return assets;
}

void Assets::AddConfigAsset(std::string folder, std::shared_ptr<ConfigAsset> asset) {
  // Duplicates are kept, and LoadAll returns matches in the order they were added.
  ConfigAssets().emplace_back(std::move(folder), std::move(asset));
}

void Assets::ClearConfigAssets() { ConfigAssets().clear(); }

}  // namespace engine
