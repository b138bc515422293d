// How a run ends when it is told to from outside: SIGTERM, SIGINT and SIGHUP (a phone's process
// death, Ctrl-C, a logout) end it as `quit` does; a console whose reader has gone ends it with
// the reason. Each run is the whole drive executable's run in a forked child, with main's signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "engine/prefs/PreferenceStore.h"
#include "reliability/ReliabilitySupport.h"
#include "runner/RunStop.h"

namespace fs = std::filesystem;
using reliability::TempDir;

namespace {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// drive with args in a forked child, its stderr into a file, its stdout into stdoutFd (or kept).
pid_t StartDrive(std::vector<std::string> args, const fs::path& stderrFile, int stdoutFd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(err, STDERR_FILENO);
  if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
  RunStop::Install();
  std::vector<std::string_view> views(args.begin(), args.end());
  const int code = DriveApp::Run(CommandLine::Parse(views));
  std::fflush(stdout);
  _exit(code);
}

// Waits (real time, up to a minute) until the file holds text.
bool WaitFor(const fs::path& file, std::string_view text) {
  for (int i = 0; i < 6000; ++i) {
    if (ReadText(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(StopSignal, TermIntAndHupEndTheRunAsQuitDoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string name(RunStop::SignalName(signal));
    SCOPED_TRACE(name);
    TempDir dir("stop");
    const fs::path trace = dir / "trace.jsonl", report = dir / "run.html", err = dir / "stderr.txt";
    std::ofstream(dir / "script.txt") << "wait 360000\n";
    pid_t pid = StartDrive({"--headless", "--script", (dir / "script.txt").string(), "--trace", trace.string(),
                            "--report", report.string(), "--data", (dir / "data").string()},
                           err);
    ASSERT_GT(pid, 0);
    // The reporter has made its device id: the run is in its long wait.
    const bool earned = WaitFor(trace, R"("key":"user_uuid")");
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(earned) << ReadText(err);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText(err), "drive: stopped by " + name + " (the run ended as at quit)\n");
    const std::string lines = ReadText(trace);
    EXPECT_NE(lines.find("\"text\":\"stopped by " + name + "\""), std::string::npos);
    EXPECT_NE(lines.rfind(R"("type":"quit")"), std::string::npos);
    EXPECT_NE(ReadText(report).find("</html>"), std::string::npos) << "the report page is written";
    EXPECT_FALSE(fs::exists(dir / "data" / (std::string(DriveApp::kStoreFile) + "-wal"))) << "checkpointed and closed";
    engine::PreferenceStore store(dir / "data" / DriveApp::kStoreFile);
    EXPECT_EQ(store.GetString("user_uuid").size(), 16u) << "the last commit is in the file";
  }
}

// drive | head -2: the console's reader goes; the run ends on the write error, not on SIGPIPE.
TEST(StopSignal, AConsoleWhoseReaderHasGoneEndsTheRunWithTheReason) {
  TempDir dir("pipe");
  const fs::path err = dir / "stderr.txt";
  std::ofstream(dir / "script.txt") << "wait 60\nquit\n";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);  // nobody reads
  pid_t pid = StartDrive({"--headless", "--script", (dir / "script.txt").string(), "--data", (dir / "data").string()},
                         err, pipeFds[1]);
  close(pipeFds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(ReadText(err).find("drive: cannot write the log to stdout (Broken pipe)\n"), std::string::npos)
      << ReadText(err);
}

}  // namespace
