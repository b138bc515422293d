// drive-report: the report page and the Trace Event file of a trace already written.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DriveApp.h"
#include "app/SettingsFile.h"
#include "tracereport/TraceOutputs.h"

namespace {

constexpr const char* kUsage = R"(Usage: drive-report TRACE.jsonl [-o FILE.html] [--chrome FILE.json]
                    [--settings FILE] [--audit FILE]

  -o FILE.html       write the report page: a timeline of the run and its summary, one file
                     that opens from disk
  --chrome FILE.json write the trace in the Trace Event format (chrome://tracing, Perfetto)
  --settings FILE    the run's settings, merged over the shipped defaults as drive merges
                     them, shown in the page (and naming its start form and channel for the
                     audit)
  --audit FILE       the consent audit's table; the page shows the row of the run's form and
                     channel
At least one of -o and --chrome. Exit code: 0 written, 2 bad options or a file not read or
written (a trace that cannot be read, or with a line longer than 16 MiB, is not). Lines of the
trace that are not trace lines are counted in the page and on stderr.
)";

// Prints the message and hands back exit code 2, so that main can report a failure and leave in
// one return statement.
int Fail(const std::string& message) {
  std::cerr << "drive-report: " << message << '\n';
  return 2;
}

}  // namespace

// Works in three stages: the options are parsed and checked, then the settings, audit and trace
// are read, and only then is an output written. A bad option or an unreadable input therefore ends
// the run before either output is touched. The report goes first, so a failure in the trace event
// file leaves a finished report behind.
int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::optional<std::filesystem::path> trace, report, chrome, settings, audit;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // Points at the variable the option fills, or is null for anything else, which leaves the
    // argument to be the trace path or an error. Giving an option twice keeps the last value.
    std::optional<std::filesystem::path>* value = arg == "-o"           ? &report
                                                  : arg == "--chrome"   ? &chrome
                                                  : arg == "--settings" ? &settings
                                                  : arg == "--audit"    ? &audit
                                                                        : nullptr;
    if (value) {
      // The next argument is taken whatever it looks like: in "-o --chrome t.jsonl" the report
      // path becomes "--chrome" and t.jsonl the trace.
      if (i + 1 >= args.size() || args[i + 1].empty()) return Fail(std::string(arg) + " needs a value");
      *value = std::filesystem::path(args[++i]);
    } else if (!arg.starts_with("-") && !trace) {
      // Only the first argument without a leading dash becomes the trace; a second one falls
      // through to the error below.
      trace = std::filesystem::path(arg);
    } else {
      return Fail("unknown option " + std::string(arg) + " (drive-report --help lists the options)");
    }
  }
  if (!trace) return Fail("no trace given (drive-report --help lists the options)");
  if (!report && !chrome) return Fail("nothing to write: give -o FILE.html and/or --chrome FILE.json");

  ReportInputs inputs;
  // Keeps the file name alone: runs/a.jsonl is passed on as a.jsonl.
  inputs.traceName = trace->filename().string();
  std::string error;
  if (settings) {
    // The settings the run had: the file merged over the shipped defaults, as drive merges them.
    SettingsLoad load = SettingsFile::Load(DriveApp::FindAssets() / "settings.json", *settings);
    if (load.error) return Fail("--settings: " + *load.error);
    inputs.settings = std::move(load.merged);
  }
  if (audit) {
    inputs.audit = TraceOutputs::ReadText(*audit, error);
    if (!inputs.audit) return Fail("--audit: " + error);
  }

  std::optional<TraceModel> read = TraceOutputs::ReadTrace(*trace, error);
  if (!read) return Fail(error);
  const TraceModel& model = *read;
  // Bad lines are only reported: the outputs are still written and the exit code can still be 0.
  if (model.badLines)
    std::cerr << "drive-report: " << model.badLines << " lines of " << trace->string()
              << " are not trace lines (first at line " << model.firstBadLine << ")\n";
  if (report)
    if (auto failure = TraceOutputs::WriteReport(*report, model, inputs)) return Fail(*failure);
  if (chrome)
    if (auto failure = TraceOutputs::WriteChrome(*chrome, model)) return Fail(*failure);
  return 0;
}
