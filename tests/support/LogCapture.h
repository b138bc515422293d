/*
 * Adds itself to the log's sinks for the length of its own life and keeps a copy of each line it
 * is handed, in order of arrival, for a test to search by whole text, by part or directly.
 */
#pragma once
// LogCapture: records every log line while it lives, for tests that check the system's own lines.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace testing_support {

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

class LogCapture : public engine::LogSink {
 public:
  LogCapture() { engine::Log::AddSink(this); }
  ~LogCapture() override { engine::Log::RemoveSink(this); }
  void Write(engine::LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }

  // Whole lines are compared, so "ready" does not count a line "ready now"; ContainsPart would
  // find it.
  int Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines) n += l.text == text;
    return n;
  }
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  bool ContainsPart(std::string_view part) const {
    for (auto& l : lines)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() { lines.clear(); }

  std::vector<LogLine> lines;
};

}  // namespace testing_support
