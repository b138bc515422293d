// The preference store against a writer killed with SIGKILL at random moments, many times over
// one file: after every kill the file passes SQLite's integrity check, opens without an error and
// holds every value whose flush had returned, the last round's and every earlier round's.
//
// DRIVE_KILL_ROUNDS sets the number of kills (200 by default; `make soak` runs 1000). Every run
// prints its seed; DRIVE_KILL_SEED gives it again, and with it the same rounds: how many flushes
// each child reports and how long the pause before its kill is, so the kill lands at the same
// point of the child's writes as closely as the scheduler allows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "reliability/ReliabilitySupport.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

std::string RoundKey(int round) {
  std::string key = "round/";
  key += std::to_string(round);
  return key;
}

// The writer in a forked child: every iteration is a frame that commits several keys in one
// transaction (its round's key and the shared counter count the iterations), every fifth is
// flushed, after which the child tells the parent the iteration that is now safe. Runs until it
// is killed. Each round adds one key, so the file stays small however many rounds run.
[[noreturn]] void RunWriter(const fs::path& file, int round, int reportFd) {
  PreferenceStore store(file, /*checkpointPages=*/4);
  std::string note;
  for (int i = 1; i < 10'000'000; ++i) {
    store.SetInt(RoundKey(round), i);
    store.SetInt("counter", i);
    note = "round ";
    note += std::to_string(round);
    note += " 第";
    note += std::to_string(i);
    store.SetString("note", note);
    if (i % 5 != 0) {
      store.Commit();
      continue;
    }
    int report = store.Flush() ? i : -1;
    if (write(reportFd, &report, sizeof report) != sizeof report) _exit(3);
  }
  _exit(2);
}

// Kills and reaps the child, however the test leaves.
struct Child {
  pid_t pid = -1;
  int reportFd = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (reportFd >= 0) close(reportFd);
  }
};

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return verdict;
}

class PreferenceKill : public ::testing::Test {
 protected:
  reliability::TempDir dir{"prefs-kill"};
  fs::path file = dir / "prefs.sqlite";
  testing_support::LogCapture log;
  engine::Host host;
};

TEST_F(PreferenceKill, EveryFlushedValueSurvivesRepeatedKillsAndTheFileStaysSound) {
  const int rounds = reliability::EnvInt("DRIVE_KILL_ROUNDS", 200);
  const unsigned seed = reliability::RunSeed("DRIVE_KILL_SEED");
  SCOPED_TRACE("DRIVE_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::vector<int> held;  // per round, the iteration its key held when checked (-1: none stored)
  int killsBeforeAnyFlush = 0;
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      close(fds[0]);
      RunWriter(file, round, fds[1]);
    }
    close(fds[1]);
    child.reportFd = fds[0];
    // One kill in ten lands before the first flush: while the child opens (or creates) the file.
    const int reports = random() % 10 == 0 ? 0 : 1 + static_cast<int>(random() % 40);
    killsBeforeAnyFlush += reports == 0;
    int last = 0;
    for (int r = 0; r < reports; ++r) {
      ASSERT_EQ(read(child.reportFd, &last, sizeof last), static_cast<ssize_t>(sizeof last)) << "round " << round;
      ASSERT_GT(last, 0) << "the child's flush failed in round " << round;
    }
    // A random pause, so the kill lands anywhere in the child's commits and checkpoints.
    std::atomic<unsigned> spin{static_cast<unsigned>(random() % 2'000'000)};
    while (spin.fetch_sub(1, std::memory_order_relaxed) > 0) {
    }
    ASSERT_EQ(kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

    if (!fs::exists(file)) {
      ASSERT_EQ(last, 0) << "round " << round << ": flushed values but no file";
      held.push_back(-1);
      continue;  // killed before the file was made
    }
    ASSERT_EQ(IntegrityCheck(file), "ok") << "round " << round;
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent()) << "round " << round;
    // This round: at least what was flushed (commits after the last flush may have landed too).
    const int kept = store.GetInt(RoundKey(round), last > 0 ? -1 : 0);
    ASSERT_GE(kept, last) << "round " << round << " lost flushed iterations";
    if (last > 0) {
      ASSERT_GE(store.GetInt("counter"), last) << "round " << round;
    }
    held.push_back(store.HasKey(RoundKey(round)) ? kept : -1);
    // Earlier rounds: exactly what was found after each of them; nothing writes there again.
    for (int r = 0; r < round; ++r) {
      const int expected = held[static_cast<size_t>(r)];
      ASSERT_EQ(store.GetInt(RoundKey(r), -1), expected) << "round " << r << ", checked after round " << round;
    }
  }
  EXPECT_FALSE(reliability::AnyError(log)) << reliability::FirstError(log);
  RecordProperty("kills_before_any_flush", killsBeforeAnyFlush);
}

}  // namespace
