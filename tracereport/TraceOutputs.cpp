/*
 * Decides which files a run's trace goes to and produces them afterwards. The constructor checks
 * the options and picks the path of the JSON lines, which is either the requested trace itself or
 * a temporary file beside the output. CheckWritable probes the outputs without changing existing
 * content. Once the lines are written, Finish reads them back into a TraceModel and makes the
 * Trace Event file, the report or both from it. Failures are reported as text, with an empty
 * optional meaning success.
 */
#include "tracereport/TraceOutputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/PrivateFiles.h"
#include "engine/ReadTextFile.h"
#include "tracereport/ChromeTrace.h"

namespace fs = std::filesystem;

namespace {

// equivalent sees through links but needs existing files. For outputs not yet created the
// normalized absolute paths decide, so "out/../a" and "a" still match.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// Errors from the preparing steps are not tested on their own, because the stream's state decides.
// The flush comes before that test so that a failure in the last buffered bytes, such as a full
// disk, is noticed.
template <typename WriteBody>
std::optional<std::string> WriteFile(const fs::path& file, const char* what, WriteBody&& body) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  engine::CreatePrivateFile(file, ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) body(out);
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

// Each early return leaves lines_ empty, which makes Finish a no-op.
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
    // The suffix is added to the full name: "run.json" gives "run.json.lines.tmp" in the same
    // directory. The trace path is preferred over the report path.
    lines_ = fs::path((trace_ ? *trace_ : *report_).string() + ".lines.tmp");
    linesAreTemporary_ = true;
  }
}

std::optional<std::string> TraceOutputs::ReadText(const fs::path& file, std::string& error) {
  std::string reason;
  std::optional<std::string> text = engine::ReadTextFile(file, reason);
  if (!text) error = "cannot read " + file.string() + " (" + reason + ")";
  return text;
}

std::optional<TraceModel> TraceOutputs::ReadTrace(const fs::path& file, std::string& error) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the trace " + file.string() + " (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  TraceModel model;
  // Holds the unfinished line across reads, since a line may span several buffers.
  std::string line;
  std::vector<char> buffer(size_t{1} << 16);
  int64_t lineNumber = 1;
  for (;;) {
    ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read the trace " + file.string() + " (" + std::strerror(errno) + ")";
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    for (std::string_view rest(buffer.data(), static_cast<size_t>(got)); !rest.empty();) {
      size_t end = rest.find('\n');
      line.append(rest.substr(0, end));
      // Tested after each piece, before waiting for the newline, so input without newlines can't
      // grow the buffer beyond the limit plus one read.
      if (line.size() > kMaxLineBytes) {
        error = "the trace " + file.string() + " has a line longer than " + std::to_string(kMaxLineBytes >> 20) +
                " MiB (line " + std::to_string(lineNumber) + "); it is not a trace";
        close(fd);
        return std::nullopt;
      }
      // No newline left in this buffer: the piece stays in line and the next read continues it.
      if (end == std::string_view::npos) break;
      model.Add(line);
      line.clear();
      ++lineNumber;
      rest.remove_prefix(end + 1);
    }
  }
  close(fd);
  // The last line may lack its newline.
  if (!line.empty()) model.Add(line);
  model.Finish();
  return model;
}

std::optional<std::string> TraceOutputs::CheckWritable() const {
  std::vector<std::pair<const char*, fs::path>> files;
  if (report_) files.emplace_back("report", *report_);
  if (trace_ && format_ == Format::Chrome) files.emplace_back("Trace Event file", *trace_);
  if (linesAreTemporary_) files.emplace_back("trace", *lines_);
  for (const auto& [what, file] : files) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // symlink_status does not follow links, so a dangling link counts as existing and is not
    // removed below.
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    // Without O_TRUNC an existing file keeps its content. O_NONBLOCK makes a FIFO with no reader
    // fail at once instead of hanging the run.
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
      return std::string("cannot write the ") + what + " " + file.string() + " (" + std::strerror(errno) + ")";
    close(fd);
    if (!existed) fs::remove(file, ec);
  }
  return std::nullopt;
}

std::optional<std::string> TraceOutputs::Finish(const nlohmann::ordered_json& settings) const {
  // With plain lines and no report, the trace already is the final output.
  if (!lines_ || (!report_ && format_ == Format::Lines)) return std::nullopt;
  std::string readError;
  std::optional<TraceModel> read = ReadTrace(*lines_, readError);
  if (!read) return readError;
  const TraceModel& model = *read;
  std::error_code ec;
  // Removed only after a successful read, so lines that could not be read stay on disk.
  if (linesAreTemporary_) fs::remove(*lines_, ec);

  std::optional<std::string> error;
  // The constructor guarantees trace_ for this format. A failure here does not stop the report
  // from being written.
  if (format_ == Format::Chrome) error = WriteChrome(*trace_, model);
  if (report_) {
    ReportInputs inputs;
    inputs.traceName = trace_ ? trace_->filename().string() : "";
    inputs.settings = settings;
    inputs.audit = auditText_;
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
