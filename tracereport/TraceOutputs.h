#pragma once
// TraceOutputs: what the drive executable makes of a run's trace. The runner always writes JSON
// lines (linesPath); at the end Finish turns them into the report page (--report) and, with
// --trace-format chrome, into the Trace Event file at the --trace path, removing the lines when
// they were only a step on the way. Made by DriveApp for one run; drive-report uses the writers.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tracereport/ReportPage.h"
#include "tracereport/TraceModel.h"

class TraceOutputs {
 public:
  enum class Format { Lines, Chrome };
  // "jsonl" or "chrome".
  static std::optional<Format> ParseFormat(std::string_view name);

  TraceOutputs(std::optional<std::filesystem::path> trace, Format format, std::optional<std::filesystem::path> report,
               std::optional<std::filesystem::path> audit);

  // Set when the options do not go together; the run must not start.
  const std::optional<std::string>& error() const { return error_; }
  // Before the run: the reason an output file (the report, the Trace Event file, the lines on
  // the way to them) cannot be written there, or nothing. Leaves no file behind.
  std::optional<std::string> CheckWritable() const;
  // Where the runner writes its lines; nothing when no output needs them.
  const std::optional<std::filesystem::path>& linesPath() const { return lines_; }

  // After the run, the lines' stream closed. The error text when an output could not be written.
  std::optional<std::string> Finish(const nlohmann::ordered_json& settings) const;

  // A trace file read whole, or the reason it cannot be (a failed read, a line longer than
  // kMaxLineBytes: not a trace). Shared with drive-report.
  static std::optional<TraceModel> ReadTrace(const std::filesystem::path& file, std::string& error);
  static constexpr size_t kMaxLineBytes = size_t{16} << 20;

  // The writers, shared with drive-report: the error text when the file could not be written.
  static std::optional<std::string> WriteReport(const std::filesystem::path& file, const TraceModel& model,
                                                const ReportInputs& inputs);
  static std::optional<std::string> WriteChrome(const std::filesystem::path& file, const TraceModel& model);
  // The whole text of a file (the audit's table), or the reason it could not be read. A failed
  // read is an error; a file larger than ReadTextFile's cap too.
  static std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& error);

 private:
  std::optional<std::filesystem::path> trace_;
  Format format_;
  std::optional<std::filesystem::path> report_;
  std::optional<std::filesystem::path> audit_;
  std::optional<std::string> auditText_;
  std::optional<std::filesystem::path> lines_;
  bool linesAreTemporary_ = false;
  std::optional<std::string> error_;
};
