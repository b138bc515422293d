#pragma once
// PreferenceStore: integers and strings by key, persistent across runs, in one SQLite file (WAL).
// Writes land in memory at once; Commit (end of every frame, by the Host) writes what changed in
// one transaction; Flush commits at once. A killed process loses nothing that was flushed, and
// the file is never corrupted. A file that is not a database, or is corrupt, is moved aside with
// an error log and a fresh store starts. Only bound parameters reach SQL.
// Owned by the Host; used on the main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  // An empty path gives a store in memory only (nothing persists).
  explicit PreferenceStore(std::filesystem::path file = {});
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int fallback = 0) const;  // fallback also when the key holds text
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  bool Flush();   // commits now; true when the values are safe on disk (or nothing to do)
  void Commit();  // end of frame: commit pending changes, if any

  // Trace observer: op is "set", "delete", "delete_all" or "flush".
  std::function<void(std::string_view op, std::string_view key, std::string_view value)> onChange;

  const std::filesystem::path& file() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
