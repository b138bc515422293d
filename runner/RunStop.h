#pragma once
// RunStop: what ends a run before its script does, besides `quit`. SIGTERM, SIGINT and SIGHUP
// (a phone's process death, Ctrl-C, a desktop's logout) ask the runner to stop after the frame
// it is in, so the run ends as `quit` ends it: the last commit, the trace, the report page; a
// second such signal ends the process at once. SIGPIPE is ignored, so an output whose reader has
// gone fails its write and the writer reports it (OutputFailed for the console). Installed once
// by main; the runner and the app read it. Process-wide; a new host clears an output failure,
// never a signal (one may come while the run starts).
#include <string>
#include <string_view>

#include "engine/ProcessState.h"

class RunStop {
 public:
  static void Install();
  // The stop signal received, or 0.
  static int signal();
  static std::string_view SignalName(int signal);  // "SIGTERM"
  // The console log could not be written: the run ends as for a trace write error.
  static void OutputFailed(std::string reason);
  static const std::string& outputError() { return outputError_; }
  static bool requested() { return signal() != 0 || !outputError_.empty(); }
  static void ResetForTests() { outputError_.clear(); }

 private:
  static inline std::string outputError_;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
