#pragma once
// ChildProcess: runs one program as the benchmarks measure whole processes: the time from the
// fork to its first output and to its exit, its CPU time (every thread), its peak resident set,
// and, when asked, its resident set sampled while it runs. Used by bench_process and
// bench_window; one call per run, blocking until the program exits.
#include <functional>
#include <string>
#include <vector>

namespace bench {

enum class Capture { Stdout, Stderr };

struct RunOptions {
  std::vector<std::string> env;       // added to the environment ("NAME=value")
  Capture capture = Capture::Stdout;  // the other stream is discarded
  std::vector<int> cpus;              // the processors it may run on; empty: any
  double rssSampleMs = 0;             // > 0: sample the resident set this often
  // > 0: call `sample` this often while it runs, with its pid and the time since the fork (the
  // caller reads what it wants of /proc/PID).
  double sampleMs = 0;
  std::function<void(int pid, double atMs)> sample;
};

struct RssSample {
  double atMs;
  long kb;
};

struct Outcome {
  int exitCode = -1;
  double wallMs = 0;         // fork to exit
  double firstOutputMs = 0;  // fork to the first byte of the captured stream
  double cpuSeconds = 0;     // user and system time of every thread
  long peakRssKb = 0;
  std::vector<RssSample> rss;
  std::string out;  // the captured stream
};

Outcome RunProcess(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace bench
