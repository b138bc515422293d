#include "engine/Assets.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, Template, std::less<>>& Templates() {
  static std::map<std::string, Template, std::less<>> templates;
  return templates;
}
std::filesystem::path& RootPath() {
  static std::filesystem::path root = "assets";
  return root;
}
}  // namespace

void Assets::RegisterTemplate(std::string path, Template::Builder build) {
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
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Asset " + file.string() + " is missing");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
  if (json.is_discarded()) {
    Log::Error("Asset " + file.string() + " is not valid JSON");
    return std::nullopt;
  }
  return json;
}

std::vector<std::pair<std::string, std::shared_ptr<ConfigAsset>>>& Assets::ConfigAssets() {
  static std::vector<std::pair<std::string, std::shared_ptr<ConfigAsset>>> assets;
  return assets;
}

void Assets::AddConfigAsset(std::string folder, std::shared_ptr<ConfigAsset> asset) {
  ConfigAssets().emplace_back(std::move(folder), std::move(asset));
}

void Assets::ClearConfigAssets() { ConfigAssets().clear(); }

}  // namespace engine
