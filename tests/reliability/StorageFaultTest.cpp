// The game's progress against the faults of a real machine: a disk that fills during play (a file
// size limit in a forked child, which the kernel enforces like a full filesystem), a new store on
// a disk with a megabyte free (SmallDisk), commits faster than any checkpoint, a store that
// cannot be written (read-only, locked), no thread to be had, a store locked by another process
// for the whole run, a second game on the same data folder, and a run killed with SIGKILL while
// it writes its trace.
#include <grp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/DriveApp.h"
#include "content/Content.h"
#include "engine/Host.h"
#include "reliability/HeadlessGame.h"
#include "reliability/ReliabilitySupport.h"
#include "reliability/SmallDisk.h"
#include "runner/Runner.h"
#include "runner/TraceWriter.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;
using reliability::TempDir;

namespace {

// The stored value of a key as text, read through a connection of its own, or nothing.
std::optional<std::string> StoredValue(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW)
        value.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A forked child that runs `body` and reports one block of plain data back through a pipe.
template <class Report, class Body>
std::optional<Report> InChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Report report = body();
    _exit(write(fds[1], &report, sizeof report) == sizeof report ? 0 : 3);
  }
  close(fds[1]);
  Report report{};
  bool got = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return report;
}

// Another process that takes something (a lock) and holds it until the test lets go.
class Holder {
 public:
  template <class Take>
  explicit Holder(Take take) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      char ok = take() ? 1 : 0;
      if (write(ready[1], &ok, 1) != 1) _exit(3);
      char byte;
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 0;
    held_ = read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
  }
  ~Holder() {
    if (release_ >= 0) close(release_);  // the child's read ends, and so does the child
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

struct DiskFillReport {
  int checkpointErrorLines;
  int lastSavedBeforeFault;
  int storedAtFault;
  int failedFlushes;
  int flushesAfterFault;
  int errorLines;
  int cannotSaveTold;
  int storedAtEnd;
};

TEST(StorageFault, ADiskThatFillsDuringPlayKeepsWhatWasSavedSaysSoAndResumesWhenRoomComesBack) {
  TempDir dir("disk-fill");
  const fs::path file = dir / "prefs.sqlite";
  auto report = InChild<DiskFillReport>([&] {
    DiskFillReport r{};
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG, as the game runs
    testing_support::LogCapture log;
    {
      PreferenceStore store(file);
      store.onCannotSave = [&] { ++r.cannotSaveTold; };
      int coins = 0;
      for (int frame = 1; frame <= 50; ++frame) {
        coins += 1000;
        store.SetInt("CurrentCoinNum", coins);
        if (store.Flush()) r.lastSavedBeforeFault = coins;
      }
      // The disk is full: no file of the store may grow past its present size.
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlimit full{static_cast<rlim_t>(std::max(fs::file_size(file), fs::file_size(dir / "prefs.sqlite-wal"))),
                        limit.rlim_max};
      setrlimit(RLIMIT_FSIZE, &full);
      // A record larger than all the space left, written with the coins of every later frame.
      store.SetString("behavior_data", std::string(512 * 1024, 'b'));
      for (int frame = 51; frame <= 80; ++frame) {
        coins += 1000;
        store.SetInt("CurrentCoinNum", coins);
        ++r.flushesAfterFault;
        if (!store.Flush()) ++r.failedFlushes;
        store.Commit();
        store.WaitForRequestedCheckpoint();  // it cannot make room here
      }
      r.storedAtFault = std::stoi(StoredValue(file, "CurrentCoinNum").value_or("-1"));
      // Room comes back.
      setrlimit(RLIMIT_FSIZE, &limit);
      for (int frame = 81; frame <= 90; ++frame) {
        coins += 1000;
        store.SetInt("CurrentCoinNum", coins);
        store.Commit();
      }
      store.Flush();
      r.storedAtEnd = std::stoi(StoredValue(file, "CurrentCoinNum").value_or("-1"));
    }
    for (auto& line : log.lines) {
      r.errorLines += line.level == engine::LogLevel::Error && line.text.find("commit to") != std::string::npos;
      r.checkpointErrorLines +=
          line.level == engine::LogLevel::Error && line.text.find("checkpoint") != std::string::npos;
    }
    return r;
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(report->lastSavedBeforeFault, 50'000);
  EXPECT_EQ(report->storedAtFault, 50'000);                     // nothing saved before the fault was lost
  EXPECT_EQ(report->failedFlushes, report->flushesAfterFault);  // every flush said it failed
  EXPECT_EQ(report->errorLines, 1);
  EXPECT_LE(report->checkpointErrorLines, 1) << "thirty failed checkpoints, one line";
  EXPECT_EQ(report->cannotSaveTold, 1);
  EXPECT_EQ(report->storedAtEnd, 90'000);
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("CurrentCoinNum"), 90'000);
  EXPECT_EQ(reopened.GetString("behavior_data").size(), 512u * 1024);
}

struct LogLimitReport {
  int flushes;
  int saved;
  int failedBeforeCheckpoint;
  int savedAfterCheckpoint;
  long walBytes;
};

// A log that grows until it meets the disk's end is freed by the checkpoint its failure asks
// for, so commits go on in the space the log already holds.
TEST(StorageFault, AFullLogIsCheckpointedAndCommitsGoOnInItsSpace) {
  TempDir dir("log-limit");
  const fs::path file = dir / "prefs.sqlite";
  constexpr rlim_t kLimit = 256 * 1024;
  auto report = InChild<LogLimitReport>([&] {
    LogLimitReport r{};
    signal(SIGXFSZ, SIG_IGN);
    testing_support::LogCapture log;
    PreferenceStore store(file);  // checkpoints only past 1000 pages: far beyond the limit
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{kLimit, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    for (int frame = 1; frame <= 300; ++frame) {
      store.SetInt("game_time", frame);
      ++r.flushes;
      if (store.Flush()) {
        ++r.saved;
        continue;
      }
      ++r.failedBeforeCheckpoint;
      store.WaitForRequestedCheckpoint();  // the one the failure asked for
      if (store.Flush()) ++r.savedAfterCheckpoint;
    }
    r.walBytes = static_cast<long>(fs::file_size(dir / "prefs.sqlite-wal"));
    return r;
  });
  ASSERT_TRUE(report);
  EXPECT_GT(report->failedBeforeCheckpoint, 0);  // the log did reach the limit
  EXPECT_EQ(report->savedAfterCheckpoint, report->failedBeforeCheckpoint);
  EXPECT_LE(report->walBytes, static_cast<long>(kLimit));
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("game_time"), 300);
}

// The first run of a new player on a disk with a megabyte free: hours of commits, every one saved.
TEST(StorageFault, ANewStoreOnADiskWithAMegabyteFreeKeepsSaving) {
  TempDir dir("small-disk");
  const fs::path file = dir / "prefs.sqlite";
  constexpr int64_t kDisk = 1 << 20;
  int failedFlushes = 0, coins = 1000;
  {
    SmallDisk disk(dir.path(), kDisk);
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent());
    for (int frame = 1; frame <= 10'000; ++frame) {
      coins += 100;
      store.SetInt("CurrentCoinNum", coins);
      store.SetInt("game_time", frame / 60);
      store.SetString("behavior_data", R"({"level_num":1,"video_num":)" + std::to_string(frame % 5) + "}");
      if (frame % 60 == 0) {
        if (!store.Flush()) ++failedFlushes;
      } else {
        store.Commit();
      }
    }
    EXPECT_TRUE(store.Close()) << store.lastError();
    EXPECT_LE(SmallDisk::mostUsed(), kDisk);
    RecordProperty("most_bytes_used", std::to_string(SmallDisk::mostUsed()));
  }
  EXPECT_EQ(failedFlushes, 0);
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("CurrentCoinNum"), coins);
}

// Commits as fast as the machine makes them: the background checkpoint never catches up, and the
// log still stays short.
TEST(StorageFault, TheLogStaysShortWhateverTheCommitRate) {
  TempDir dir("log-bound");
  const fs::path file = dir / "prefs.sqlite";
  const fs::path wal = dir / "prefs.sqlite-wal";
  uintmax_t longest = 0;
  PreferenceStore store(file);
  for (int i = 0; i < 5000; ++i) {
    store.SetInt("counter", i);
    store.SetString("note", std::string(static_cast<size_t>(100 + i % 3000), 'n'));
    store.Commit();
    std::error_code ec;
    longest = std::max(longest, fs::file_size(wal, ec));
  }
  EXPECT_LE(longest, uintmax_t{1} << 20);
  RecordProperty("longest_log_bytes", std::to_string(longest));
  EXPECT_TRUE(store.Close());
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("counter"), 4999);
}

// In a forked child: gives up root (when the tests run as root, which permissions do not stop)
// for an ordinary user that owns the folder, as a player's game runs.
void BecomeAPlayer(const fs::path& folder) {
  if (geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  for (auto& entry : fs::recursive_directory_iterator(folder)) lchown(entry.path().c_str(), kNobody, kNobody);
  lchown(folder.c_str(), kNobody, kNobody);
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(5);
}

struct ReadOnlyReport {
  int coins;
  int backing;
  bool flushed;
  bool closed;
  char device[17];
};

// The saved values are read from a file the game cannot write: the same player, the same device.
TEST(StorageFault, AStoreThatCannotBeWrittenIsReadAsItIs) {
  const std::pair<const char*, std::function<void(const fs::path&, std::optional<Holder>&)>> cases[] = {
      {"file mode 444", [](const fs::path& file, auto&) { chmod(file.c_str(), 0444); }},
      {"read-only folder", [](const fs::path& file, auto&) { chmod(file.parent_path().c_str(), 0555); }},
      {"locked exclusively by another process",
       [](const fs::path& file, std::optional<Holder>& holder) {
         holder.emplace([&] {
           sqlite3* db = nullptr;
           return sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) ==
                      SQLITE_OK;
         });
         ASSERT_TRUE(holder->held());
       }},
  };
  for (const auto& denial : cases) {
    const auto& deny = denial.second;  // a plain reference: the child's lambda takes it
    SCOPED_TRACE(denial.first);
    TempDir dir("read-only");
    const fs::path data = dir / "data";
    const fs::path file = data / "prefs.sqlite";
    fs::create_directories(data);
    {
      PreferenceStore store(file);
      store.SetInt("CurrentCoinNum", 51'000);
      store.SetString("user_uuid", "K3xQ9mPz0aB7cD1e");
      ASSERT_TRUE(store.Close());
    }
    const std::string before = ReadText(file);
    auto report = InChild<ReadOnlyReport>([&] {
      BecomeAPlayer(dir.path());
      std::optional<Holder> holder;  // lives until the child ends
      deny(file, holder);
      ReadOnlyReport r{};
      PreferenceStore store(file);
      r.coins = store.GetInt("CurrentCoinNum");
      r.backing = static_cast<int>(store.backing());
      store.GetString("user_uuid").copy(r.device, 16);
      store.SetInt("CurrentCoinNum", 52'000);
      r.flushed = store.Flush();
      r.closed = store.Close();
      return r;
    });
    ASSERT_TRUE(report);
    EXPECT_EQ(report->coins, 51'000);
    EXPECT_EQ(report->backing, static_cast<int>(PreferenceStore::Backing::ReadOnly));
    EXPECT_EQ(std::string(report->device), "K3xQ9mPz0aB7cD1e");
    EXPECT_FALSE(report->flushed) << "nothing could be saved, and that is said";
    EXPECT_FALSE(report->closed);
    chmod(data.c_str(), 0700);
    chmod(file.c_str(), 0600);
    EXPECT_EQ(ReadText(file), before) << "the file is left as it was";
  }
}

struct NoThreadReport {
  bool warned;
  bool closed;
  int inDatabaseFile;
};

// No thread can be had (a process limit): the game's own thread checkpoints, and nothing throws.
TEST(StorageFault, WithoutAThreadTheStoreCheckpointsOnTheGamesThread) {
  TempDir dir("no-thread");
  const fs::path file = dir / "prefs.sqlite";
  auto report = InChild<NoThreadReport>([&] {
    BecomeAPlayer(dir.path());
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NPROC, &none);
    NoThreadReport r{};
    testing_support::LogCapture log;
    PreferenceStore store(file, /*checkpointPages=*/4);
    for (auto& line : log.lines)
      r.warned |= line.text.find("no thread for background checkpoints") != std::string::npos;
    for (int i = 1; i <= 200; ++i) {
      store.SetInt("counter", i);
      store.SetString("note", std::string(2000, 'n'));
      store.Commit();
    }
    // The database file alone, without its log.
    fs::copy_file(file, dir / "copy.sqlite");
    r.inDatabaseFile = std::stoi(StoredValue(dir / "copy.sqlite", "counter").value_or("-1"));
    r.closed = store.Close();
    return r;
  });
  ASSERT_TRUE(report) << "the child ended on an exception";
  EXPECT_TRUE(report->warned);
  EXPECT_GT(report->inDatabaseFile, 190);
  EXPECT_TRUE(report->closed);
}

class WholeRun : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  // A headless run of the drive executable; its exit code, with what it printed on stderr.
  int Run(const std::string& script, std::string& console, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--script",     Write("script.txt", script).string(),
                                     "--trace",    trace.string(), "--data",
                                     data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string_view> views(args.begin(), args.end());
    // Each run starts as a new process would: its host resets every process-wide state.
    testing::internal::CaptureStderr();
    int code = DriveApp::Run(CommandLine::Parse(views));
    console = testing::internal::GetCapturedStderr();
    return code;
  }

  TempDir dir{"whole-run"};
  fs::path data = dir / "data";
  fs::path store = data / DriveApp::kStoreFile;
  fs::path trace = dir / "trace.jsonl";
};

// One rewarded video from the menu's coin button: 1000 coins.
constexpr const char* kEarnCoins =
    "wait 5\nclick CoinAddBtn\nframes 2\nclick HUDWnd/confirmBtn\nwait 1\nexpect pref CurrentCoinNum 3000\n";

TEST_F(WholeRun, AStoreLockedByAnotherProcessForTheWholeRunEndsItNonZeroWithTheErrorOnTheConsole) {
  std::string console;
  ASSERT_EQ(Run("wait 5\nquit\n", console), Runner::kExitOk) << console;  // a player who has played before
  {
    PreferenceStore made(store);
    made.SetInt("CurrentCoinNum", 2000);
    ASSERT_TRUE(made.Flush());
  }
  Holder locker([&] {
    sqlite3* db = nullptr;
    return sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  ASSERT_TRUE(locker.held());

  // The player's values are read although the lock stays: the game goes on from 2000 coins.
  EXPECT_EQ(Run(std::string(kEarnCoins) + "screen\nquit\n", console), Runner::kExitNotSaved) << console;
  EXPECT_NE(
      console.find("drive: the game's progress could not be saved to " + store.string() + " (database is locked)"),
      std::string::npos)
      << console;
  const std::string lines = ReadText(trace);
  EXPECT_NE(lines.find("PreferenceStore: commit to " + store.string() + " failed (database is locked)"),
            std::string::npos);
  EXPECT_NE(lines.find(kCannotSaveToast), std::string::npos) << "the player is told";
  EXPECT_EQ(StoredValue(store, "CurrentCoinNum"), "2000");
}

TEST_F(WholeRun, ASecondGameOnTheSameDataFolderIsRefusedAndTouchesNothing) {
  fs::create_directories(data);
  {
    PreferenceStore made(store);
    made.SetInt("CurrentCoinNum", 2000);
    ASSERT_TRUE(made.Flush());
  }
  Write("trace.jsonl", "the first game's trace\n");
  // The lock lives until the holder's process ends.
  Holder first([&] { return (new DataFolderLock(data))->ok(); });
  ASSERT_TRUE(first.held());

  std::string console;
  EXPECT_EQ(Run("quit\n", console, {"--fresh"}), Runner::kExitNotSaved);
  EXPECT_EQ(console, "drive: the data folder " + data.string() + " is in use by process " +
                         std::to_string(first.pid()) + "; one game per data folder (give another one with --data)\n");
  EXPECT_EQ(ReadText(trace), "the first game's trace\n");
  EXPECT_EQ(StoredValue(store, "CurrentCoinNum"), "2000");
}

// Stops its process right after a chosen frame, as a kill could at any moment: it tells the test
// the frame has run and then waits for a reply that never comes.
class FreezeAfterFrame : public Runner::FrameObserver {
 public:
  FreezeAfterFrame(engine::Host& host, int64_t frame, int tellFd) : host_(host), frame_(frame), tellFd_(tellFd) {}
  void AfterFrame() override {
    if (static_cast<int64_t>(host_.clock.frameCount()) != frame_) return;
    char byte = 1;
    if (write(tellFd_, &byte, 1) != 1) _exit(3);
    for (;;) pause();
  }
  bool Screenshot(const fs::path&, std::string&) override { return true; }

 private:
  engine::Host& host_;
  int64_t frame_;
  int tellFd_;
};

TEST(TraceUnderKill, TheLastLineOfAKilledRunIsItsLastFrame) {
  TempDir dir("trace-kill");
  const fs::path traceFile = dir / "trace.jsonl";
  constexpr int64_t kKilledAfter = 150;  // the menu is up; every frame has written a line
  std::string script;
  for (int i = 0; i < 400; ++i) script += "frames 1\nscreen\n";
  int tell[2];
  ASSERT_EQ(pipe(tell), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(tell[0]);
    std::ofstream out(traceFile, std::ios::binary | std::ios::trunc);
    TraceWriter trace(out);
    HeadlessGame game(nlohmann::ordered_json::object());
    trace.Attach(game.host);
    Runner runner(game.host, &trace);
    FreezeAfterFrame freeze(game.host, kKilledAfter, tell[1]);
    runner.SetFrameObserver(&freeze);
    runner.Run(Script::Parse(script).commands);
    _exit(4);  // the freeze never lets the run end
  }
  close(tell[1]);
  char byte = 0;
  const bool frozen = read(tell[0], &byte, 1) == 1;
  close(tell[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(frozen);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::ifstream in(traceFile);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_FALSE(lines.back().is_discarded()) << "a whole line each: " << line;
  }
  ASSERT_FALSE(lines.empty());
  // The screen line written after the frame before, or a line of the last frame itself.
  const int64_t last = lines.back()["frame"].get<int64_t>();
  EXPECT_GE(last, kKilledAfter - 1);
  EXPECT_LE(last, kKilledAfter);
  bool screenBefore = false;
  for (auto& line : lines) screenBefore |= line["type"] == "screen" && line["frame"] == kKilledAfter - 1;
  EXPECT_TRUE(screenBefore);
}

}  // namespace
