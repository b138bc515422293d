#include "app/ConsoleLog.h"

#include <cstdio>

ConsoleLog::ConsoleLog() { engine::Log::AddSink(this); }

ConsoleLog::~ConsoleLog() { engine::Log::RemoveSink(this); }

void ConsoleLog::Write(engine::LogLevel level, std::string_view text) {
  std::string_view name = engine::LogLevelName(level);
  // Flushed per line: the demo is watched live, often through a pipe.
  std::fprintf(stdout, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()),
               text.data());
  std::fflush(stdout);
}
