/*
 * Forks and execs a program with one output stream on a pipe, then polls that pipe until end of
 * file, taking memory samples and calling the caller's hook between reads. Only then is the child
 * reaped, and its exit status and resource usage complete the result. A failed pipe call gives
 * back a default result, with exit code -1.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace bench {

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  // A zombie's status has no such line, so a sample taken just after the exit reads 0.
  return 0;
}

}  // namespace

Outcome RunProcess(const std::vector<std::string>& argv, const RunOptions& options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_WRONLY);
    dup2(pipeFds[1], options.capture == Capture::Stdout ? 1 : 2);
    dup2(devNull, options.capture == Capture::Stdout ? 2 : 1);
    close(pipeFds[0]);
    if (!options.cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : options.cpus) CPU_SET(cpu, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit, unlike exit, neither flushes the copied stdio buffers nor runs the parent's exit
    // handlers in the child.
    _exit(127);
  }
  // While the parent holds a write end, read can't report end of file and the loop below would not
  // finish.
  close(pipeFds[1]);
  Outcome outcome;
  char buffer[4096];
  const bool sampling = options.sampleMs > 0 && options.sample;
  int timeout = options.rssSampleMs > 0 ? static_cast<int>(options.rssSampleMs) : -1;
  // The shorter interval sets the wake-up: 50 ms for memory and 10 ms for the hook give 10. A hook
  // interval of 0.5 ms truncates to 0, which would make poll spin, hence the floor of 1.
  if (sampling && (timeout < 0 || options.sampleMs < timeout))
    timeout = std::max(1, static_cast<int>(options.sampleMs));
  double nextSample = 0, nextCall = 0;
  while (true) {
    pollfd readable{pipeFds[0], POLLIN, 0};
    const int ready = poll(&readable, 1, timeout);
    if (options.rssSampleMs > 0 && MsSince(start) >= nextSample) {
      outcome.rss.push_back({MsSince(start), ResidentKb(pid)});
      nextSample = MsSince(start) + options.rssSampleMs;
    }
    if (sampling && MsSince(start) >= nextCall) {
      options.sample(pid, MsSince(start));
      nextCall = MsSince(start) + options.sampleMs;
    }
    if (ready <= 0) continue;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (outcome.out.empty()) outcome.firstOutputMs = MsSince(start);
    outcome.out.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  outcome.wallMs = MsSince(start);
  // A child killed by signal 9 gives 137, as in a shell.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.peakRssKb = usage.ru_maxrss;
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return outcome;
}

}  // namespace bench
