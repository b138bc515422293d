#include "runner/ConsoleLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/RunStop.h"

ConsoleLog::ConsoleLog() { engine::Log::AddSink(this); }

ConsoleLog::~ConsoleLog() { engine::Log::RemoveSink(this); }

void ConsoleLog::Write(engine::LogLevel level, std::string_view text) {
  std::string_view name = engine::LogLevelName(level);
  // Flushed per line: the demo is watched live, often through a pipe.
  if (failed_) return;
  errno = 0;
  const bool written = std::fprintf(stdout, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                                    static_cast<int>(text.size()), text.data()) >= 0 &&
                       std::fflush(stdout) == 0;
  // A reader that has gone (drive | head -2): the run ends on it, as on a trace it cannot write.
  if (!written) {
    failed_ = true;
    RunStop::OutputFailed(std::string("cannot write the log to stdout (") +
                          (errno != 0 ? std::strerror(errno) : "the stream failed") + ")");
  }
}
