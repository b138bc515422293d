#pragma once
// Small pieces shared by the reliability tests: a temporary folder that removes itself, numbers
// from the environment (how long a run lasts is set from the Makefile), and the first error line
// of a log capture. Each lives as long as the test that makes it.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "support/LogCapture.h"

namespace reliability {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An integer from the environment, or the fallback when it is unset or not a number.
inline int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' ? static_cast<int>(value) : fallback;
}

// The seed of a randomised run: the environment variable `name` when it holds one (to replay a
// run), else a fresh one. Printed either way, so that any run, failed or not, can be given again.
inline unsigned RunSeed(const char* name) {
  const unsigned seed = static_cast<unsigned>(EnvInt(name, static_cast<int>(std::random_device{}() >> 1)));
  std::cout << name << "=" << seed << " replays this run\n";
  return seed;
}

inline std::string FirstError(const testing_support::LogCapture& log) {
  for (auto& line : log.lines)
    if (line.level == engine::LogLevel::Error) return line.text;
  return {};
}

inline bool AnyError(const testing_support::LogCapture& log) {
  for (auto& line : log.lines)
    if (line.level == engine::LogLevel::Error) return true;
  return false;
}

}  // namespace reliability
