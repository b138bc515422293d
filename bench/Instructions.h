#pragma once
// Instructions: runs one program under valgrind and reads back how many instructions it
// executed: the whole run (cachegrind, every thread), or only inside the functions named by a
// toggle pattern (callgrind, --toggle-collect; the main thread's count), with the inclusive cost
// of single functions within what was collected. The benchmarks give these counts beside their
// times, since a loaded machine moves times and not instruction counts (two whole runs of the
// same program agree to 0.01 %). One call per run, blocking until the program exits; nullopt
// when valgrind is missing or the run failed.
#include <optional>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"

namespace bench {

struct CallgrindRun {       // also a cachegrind run, for a whole run
  double instructions = 0;  // what was collected: a toggled count on the main thread, else the whole run
  double allThreads = 0;    // the same on every thread
  std::vector<std::pair<std::string, double>> inclusive;  // function pattern, its inclusive Ir
  Outcome outcome;  // the run under valgrind (its times are valgrind's, not the program's)
};

struct CallgrindOptions {
  std::string toggle;                    // empty: the whole run; else --toggle-collect=PATTERN
  std::vector<std::string> inclusiveOf;  // substrings of function names whose inclusive Ir is wanted
  RunOptions run;
};

bool HaveValgrind();

std::optional<CallgrindRun> RunUnderCallgrind(const std::vector<std::string>& argv,
                                              const CallgrindOptions& options = {}, bool requireExitZero = true);

}  // namespace bench
