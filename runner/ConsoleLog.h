#pragma once
// ConsoleLog: prints every log line to stdout as it happens ("[info] text"), for runs without a
// trace file. Registers itself for its lifetime; the app holds one for the whole run. A write
// that fails stops the printing and is handed to RunStop, which ends the run on it.
#include <string_view>

#include "engine/Log.h"

class ConsoleLog : public engine::LogSink {
 public:
  ConsoleLog();
  ~ConsoleLog() override;
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  void Write(engine::LogLevel level, std::string_view text) override;

 private:
  bool failed_ = false;
};
