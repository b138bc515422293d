/*
 * Decides where a run's trace lines go and, once the run is over, turns them into the requested
 * trace and report. The constructor checks the option combination and leaves any problem in
 * error_. Finish then reads the finished lines into one model, from which both the Chrome file and
 * the report are written.
 */
#include "app/tracereport/TraceOutputs.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "app/tracereport/ChromeTrace.h"

namespace fs = std::filesystem;

namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // This only works for files that exist, and it sees through links. Otherwise the paths are
  // compared as text, where "a/../t" equals "t".
  if (fs::equivalent(a, b, ec)) return true;
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

template <typename WriteBody>
std::optional<std::string> WriteFile(const fs::path& file, const char* what, WriteBody&& body) {
  std::error_code ec;
  // A failure here needs no check of its own, since opening the file then fails as well.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) body(out);
  // Flushed before the test, so that a write failing late, as on a full disk, still shows in the
  // stream's state.
  out.flush();
  if (!out) return std::string("cannot write the ") + what + " " + file.string();
  return std::nullopt;
}

}  // namespace

std::optional<TraceOutputs::Format> TraceOutputs::ParseFormat(std::string_view name) {
  if (name == "jsonl") return Format::Lines;
  if (name == "chrome") return Format::Chrome;
  return std::nullopt;
}

TraceOutputs::TraceOutputs(std::optional<fs::path> trace, Format format, std::optional<fs::path> report,
                           std::optional<fs::path> audit)
    : trace_(std::move(trace)), format_(format), report_(std::move(report)), audit_(std::move(audit)) {
  if (format_ == Format::Chrome && !trace_) {
    error_ = "--trace-format chrome needs --trace FILE";
    return;
  }
  if (audit_ && !report_) {
    error_ = "--audit needs --report FILE";
    return;
  }
  if (trace_ && report_ && SameFile(*trace_, *report_)) {
    error_ = "--trace and --report name the same file";
    return;
  }
  // Read now: a missing table must stop the run before it starts, not lose its report at the end.
  if (audit_) {
    std::string auditError;
    auditText_ = ReadText(*audit_, auditError);
    if (!auditText_) {
      error_ = "--audit: " + auditError;
      return;
    }
  }
  if (trace_ && format_ == Format::Lines) {
    lines_ = trace_;
  } else if (trace_ || report_) {
    // With the Chrome format and a trace named t.json, the lines go to t.json.lines.tmp; with only
    // a report r.html, to r.html.lines.tmp.
    lines_ = fs::path((trace_ ? *trace_ : *report_).string() + ".lines.tmp");
    linesAreTemporary_ = true;
  }
}

std::optional<std::string> TraceOutputs::ReadText(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || fs::is_directory(file, ec)) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> TraceOutputs::Finish(const nlohmann::ordered_json& settings) const {
  // Plain lines without a report are already the final output.
  if (!lines_ || (!report_ && format_ == Format::Lines)) return std::nullopt;
  TraceModel model;
  {
    // The inner scope closes the stream before a temporary file is removed.
    std::ifstream in(*lines_, std::ios::binary);
    if (!in) return "cannot read the trace " + lines_->string();
    model = TraceModel::Read(in);
  }
  std::error_code ec;
  if (linesAreTemporary_) fs::remove(*lines_, ec);

  std::optional<std::string> error;
  if (format_ == Format::Chrome) error = WriteChrome(*trace_, model);
  if (report_) {
    ReportInputs inputs;
    inputs.traceName = trace_ ? trace_->filename().string() : "";
    inputs.settings = settings;
    inputs.audit = auditText_;
    // The report is tried even when the Chrome file failed; if both fail, the report's error is
    // returned.
    if (auto reportError = WriteReport(*report_, model, inputs)) error = reportError;
  }
  return error;
}

std::optional<std::string> TraceOutputs::WriteReport(const fs::path& file, const TraceModel& model,
                                                     const ReportInputs& inputs) {
  return WriteFile(file, "report", [&](std::ostream& out) { ReportPage::Write(model, inputs, out); });
}

std::optional<std::string> TraceOutputs::WriteChrome(const fs::path& file, const TraceModel& model) {
  return WriteFile(file, "Trace Event file", [&](std::ostream& out) { ChromeTrace::Write(model, out); });
}
