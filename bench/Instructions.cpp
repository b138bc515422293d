/*
 * Runs a program under valgrind and reads instruction counts from the files it leaves in the
 * temporary directory. With neither a toggle nor function names asked for, cachegrind gives one
 * total for the whole process. Otherwise callgrind writes a file per thread: the main thread's
 * gives the instruction count and the inclusive costs, and the sum over the files gives the
 * all-threads figure. The result is empty when the tools are absent, no main total was found, or a
 * required zero exit did not come.
 */
#include "bench/Instructions.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

// "1,234,567" (callgrind_annotate's way) or "1234567" -> 1234567.
double Number(const std::string& text) {
  // Stops at the first character that is neither digit nor comma, so "12,345 (6.7%)" gives 12345
  // and text without a leading number gives 0.
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits += c;
    else if (c != ',')
      break;
  }
  return digits.empty() ? 0 : std::strtod(digits.c_str(), nullptr);
}

// Strips leading spaces only, which is what Number needs: a space in front would end its scan at
// once.
std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

bool HaveValgrind() {
  return access("/usr/bin/valgrind", X_OK) == 0 && access("/usr/bin/callgrind_annotate", X_OK) == 0;
}

std::optional<CallgrindRun> RunUnderCallgrind(const std::vector<std::string>& argv, const CallgrindOptions& options,
                                              bool requireExitZero) {
  if (!HaveValgrind()) return std::nullopt;
  // The process id keeps concurrent processes apart, the serial the runs within one process.
  static std::atomic<int> serial{0};
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() /
      ("drive-bench-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".callgrind");
  CallgrindRun run;
  if (options.toggle.empty() && options.inclusiveOf.empty()) {
    // A whole run: cachegrind counts every thread's instructions at a fraction of callgrind's cost
    // (Godot's start-up takes minutes under callgrind, seconds under cachegrind).
    std::vector<std::string> full = {"/usr/bin/valgrind", "-q",
                                     "--tool=cachegrind", "--cache-sim=no",
                                     "--branch-sim=no",   "--cachegrind-out-file=" + out.string()};
    full.insert(full.end(), argv.begin(), argv.end());
    run.outcome = RunProcess(full, options.run);
    std::ifstream in(out);
    std::string line;
    bool found = false;
    while (std::getline(in, line))
      if (line.rfind("summary:", 0) == 0) {
        run.instructions = run.allThreads = Number(Trimmed(line.substr(line.find(':') + 1)));
        found = true;
      }
    in.close();
    std::filesystem::remove(out);
    if (!found || (requireExitZero && run.outcome.exitCode != 0)) return std::nullopt;
    return run;
  }
  std::vector<std::string> full = {"/usr/bin/valgrind", "-q", "--tool=callgrind", "--separate-threads=yes",
                                   "--callgrind-out-file=" + out.string()};
  if (!options.toggle.empty()) {
    // Collection has to start switched off, since the toggle flips the state on entering and
    // leaving a matching function; started on, it would count everything but that function.
    full.push_back("--collect-atstart=no");
    full.push_back("--toggle-collect=" + options.toggle);
  }
  full.insert(full.end(), argv.begin(), argv.end());
  run.outcome = RunProcess(full, options.run);
  // One file a thread (--separate-threads): "-01" is the main thread's.
  bool found = false;
  std::string line;
  for (int thread = 1; thread < 1000; ++thread) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "-%02d", thread);
    const std::filesystem::path file = out.string() + suffix;
    std::ifstream in(file);
    if (!in) {
      if (thread > 1) break;
      continue;
    }
    // Only the first matching line is taken, so a file with both a summary and a totals line is
    // added once.
    while (std::getline(in, line))
      if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
        const double ir = Number(Trimmed(line.substr(line.find(':') + 1)));
        if (thread == 1) run.instructions = ir, found = true;
        run.allThreads += ir;
        break;
      }
    in.close();
    if (thread == 1 && found && !options.inclusiveOf.empty()) {
      // The threshold of 100 keeps cheap functions in the listing, which would otherwise be cut
      // off before them.
      const Outcome listing = RunProcess(
          {"/usr/bin/callgrind_annotate", "--inclusive=yes", "--threshold=100", file.string()}, RunOptions{});
      std::istringstream lines(listing.out);
      std::vector<double> best(options.inclusiveOf.size(), 0);
      // Keeps the largest match, not the sum, as inclusive costs can overlap: lines of 1,200 and
      // 300 give 1200. A name that no line contains stays at 0.
      while (std::getline(lines, line))
        for (size_t i = 0; i < options.inclusiveOf.size(); ++i)
          if (line.find(options.inclusiveOf[i]) != std::string::npos)
            best[i] = std::max(best[i], Number(Trimmed(line)));
      for (size_t i = 0; i < options.inclusiveOf.size(); ++i)
        run.inclusive.emplace_back(options.inclusiveOf[i], best[i]);
    }
    std::filesystem::remove(file);
  }
  std::filesystem::remove(out);
  // Checked after the files are removed, so a rejected run cleans up as well.
  if (!found || (requireExitZero && run.outcome.exitCode != 0)) return std::nullopt;
  return run;
}

}  // namespace bench
