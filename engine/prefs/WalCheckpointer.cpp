#include "engine/prefs/WalCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace engine {
namespace {

// One PASSIVE checkpoint. It fails with BUSY when it reads the log index while a commit is
// rewriting it; that clears within microseconds, so a few short retries finish the pass now
// rather than at the next request.
int Checkpoint(sqlite3* db) {
  int rc = SQLITE_BUSY;
  for (int attempt = 0; attempt < 10 && (rc & 0xff) == SQLITE_BUSY; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A connection attaches to the log on its first read; until then a checkpoint does nothing.
    rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  return rc;
}

// After a pass that copied the whole log: the user version written with its own value is one
// page for the log, and a writer that finds the log all copied starts it over from its beginning.
int StartLogOver(sqlite3* db) {
  sqlite3_stmt* read = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
  int version = 0;
  if (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
    version = sqlite3_column_int(read, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(read);
  if (rc != SQLITE_OK) return rc;
  const std::string write = "PRAGMA user_version = " + std::to_string(version);
  return sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : file_(std::move(file)), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WalCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    if (requested_) return;
    requested_ = true;
  }
  wake_.notify_one();
}

int WalCheckpointer::TakeError() { return error_.exchange(SQLITE_OK); }

bool WalCheckpointer::TakeSuccess() { return succeeded_.exchange(false); }

void WalCheckpointer::RequestAndWait() {
  std::unique_lock lock(mutex_);
  requested_ = true;
  const long target = started_ + 1;  // a pass already running may have missed the latest commit
  wake_.notify_one();
  passed_.wait(lock, [&] { return finished_ >= target || stopping_; });
}

void WalCheckpointer::RestartAndWait() {
  std::unique_lock lock(mutex_);
  requested_ = true;
  restart_ = true;
  const long target = started_ + 1;
  wake_.notify_one();
  passed_.wait(lock, [&] { return finished_ >= target || stopping_; });
}

void WalCheckpointer::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  passed_.wait(lock, [&] { return (!requested_ && started_ == finished_) || stopping_; });
}

void WalCheckpointer::Run() {
  sqlite3* db = nullptr;
  // No CREATE: the store has made the file before this thread starts.
  int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  bool restart = false;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return requested_ || stopping_; });
      if (stopping_) break;
      requested_ = false;
      restart = restart_;
      restart_ = false;
      ++started_;
    }
    // PASSIVE never takes the writer lock, so the main thread's commits go on meanwhile; the
    // checkpoint syncs the log before it copies pages and the database file after.
    if (rc == SQLITE_OK) {
      int step = Checkpoint(db);
      if (step == SQLITE_OK && restart) step = StartLogOver(db);
      // BUSY is contention with a commit in flight, not a fault: the next request tries again.
      if (step == SQLITE_OK)
        succeeded_.store(true);
      else if ((step & 0xff) != SQLITE_BUSY)
        error_.store(step);
    } else {
      error_.store(rc);
    }
    {
      std::lock_guard lock(mutex_);
      ++finished_;
    }
    passed_.notify_all();
  }
  sqlite3_close(db);
}

}  // namespace engine
