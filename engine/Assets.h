#pragma once
// Assets: templates registered in code under a path ("UI/Wnd/HUDWnd"), JSON configuration assets
// read from the assets folder by name, and in-memory configuration assets by folder. A missing
// asset is an empty result, never a crash. Process-wide; content registers its templates at start.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;
class World;

// A template builds a fresh copy of its object tree each time it is instantiated, so the copy is
// independent and the template itself never changes. World::Instantiate runs Build inside a
// BuildScope: the copy's hooks run when the whole tree exists.
class Template {
 public:
  using Builder = std::function<Object*(World&)>;
  explicit Template(Builder build) : build_(std::move(build)) {}
  Object* Build(World& world) const { return build_ ? build_(world) : nullptr; }

 private:
  Builder build_;
};

// Base of configuration assets held in memory (loaded by folder, e.g. "Data").
class ConfigAsset {
 public:
  virtual ~ConfigAsset() = default;
  std::string name;
};

class Assets {
 public:
  static void RegisterTemplate(std::string path, Template::Builder build);
  static void UnregisterTemplate(std::string_view path);
  static const Template* LoadTemplate(std::string_view path);  // nullptr when missing

  // JSON configuration assets: <root>/<name>.json. Missing or unreadable file or invalid JSON:
  // nullopt, with an error log naming the file.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();
  static std::optional<nlohmann::ordered_json> LoadJson(std::string_view name);

  // In-memory configuration assets by folder.
  static void AddConfigAsset(std::string folder, std::shared_ptr<ConfigAsset> asset);
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& [f, a] : ConfigAssets())
      if (f == folder)
        if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(t);
    return out;
  }
  static void ClearConfigAssets();

 private:
  static std::vector<std::pair<std::string, std::shared_ptr<ConfigAsset>>>& ConfigAssets();
};

}  // namespace engine
