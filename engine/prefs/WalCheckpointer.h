#pragma once
// WalCheckpointer: copies the preference store's write-ahead log back into its database file on a
// background thread with a SQLite connection of its own, so the fsyncs a checkpoint needs happen
// there and never on the main thread. Owned by PreferenceStore while its file is open; the main
// thread calls Request() from the store's WAL hook and collects failures with TakeError() (the
// log sinks are main-thread only, so this thread never logs). The destructor stops and joins it.
// Making one throws std::system_error when the process can have no more threads; the store then
// checkpoints on its own thread.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {

class WalCheckpointer {
 public:
  explicit WalCheckpointer(std::filesystem::path file);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Asks for one more checkpoint pass; never waits for I/O.
  void Request();
  // SQLite result code of a pass that failed since the last call, or 0 (SQLITE_OK).
  int TakeError();
  // Whether a pass ended well since the last call.
  bool TakeSuccess();
  // Asks for a pass and blocks until one that began after the call has finished (tests).
  void RequestAndWait();
  // The same for a pass that also starts the log over, for the store when commits outrun the
  // passes: with the caller, the only writer, waiting, the pass copies the whole log, and this
  // thread then writes one page, which puts the log back at its beginning and makes the sync of
  // its fresh header here instead of at the caller's next commit.
  void RestartAndWait();
  // Blocks until no pass is asked for or running; asks for none itself (tests).
  void WaitUntilIdle();

 private:
  void Run();

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable passed_;
  bool requested_ = false;
  bool restart_ = false;  // the next pass also starts the log over
  bool stopping_ = false;
  long started_ = 0;   // passes begun, under mutex_
  long finished_ = 0;  // passes ended, under mutex_
  std::atomic<int> error_{0};
  std::atomic<bool> succeeded_{false};
  std::thread thread_;  // last: starts once every member above exists
};

}  // namespace engine
