#pragma once
// PreferenceStore: integers and strings by key, persistent across runs, in one SQLite file (WAL).
// Writes land in memory at once; Commit (end of every frame, by the Host) writes what changed in
// one transaction; Flush commits at once. A file that is not a database, is corrupt, is empty or
// holds another program's tables is moved aside with an error log and a fresh store starts. A
// file that cannot be opened for writing (read-only, locked by another process, a failing disk)
// is read without writing when it can be: the saved values stand, changes stay in memory, and
// backing() says so; one that cannot be read either leaves an empty store in memory. A failed
// commit logs an error and keeps its changes for the next one, retrying at growing gaps of frames
// (up to about half a second) and asking for a checkpoint at once, since a log that filled the
// disk is what a checkpoint frees. Another process's lock is waited for a few milliseconds per
// commit, a second at open and at Close. Before each commit (and once a second of frames without
// one) the store makes sure its file is still the one it opened: a file deleted, replaced or cut
// short while the game runs is noticed, whatever is then at its path is moved aside, and a fresh
// store is written from the values in memory, with an error log. Only bound parameters reach
// SQL; keys and values are arbitrary UTF-8.
// Owned by the Host; used on the main thread only. The app calls Close at the end of a run and
// reports a false answer (lastError says why); the destructor closes what is still open.
//
// Durability: commits run with synchronous=NORMAL and only write() the WAL, so a killed process
// loses nothing that was committed, and Flush's true means a kill can no longer lose the values.
// A power loss may drop the last commits but never corrupts the file. A new file gets its table
// before it turns to WAL, so its pages live in the database file from the start. Checkpoints, and
// the fsyncs they need, run on a background thread (WalCheckpointer) once the log holds
// checkpointPages pages. When commits outrun it (no pass then ever finishes the log) and the log
// reaches kMaxLogPages, the main thread waits between two commits for a pass that copies every
// frame and starts the log over, cut back to its size limit: the log stays under a megabyte
// whatever the commit rate. When no thread can be had the main thread
// checkpoints itself. Syncs left on the main thread: creating a new file, closing the store,
// checkpoints without a thread, and SQLite's sync of a fresh log header when a commit starts the
// log over after a pass has copied it (once per 64 pages of commits, never per commit).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  static constexpr int kCheckpointPages = 64;          // 256 KiB of log: the background checkpoint
  static constexpr int kMaxLogPages = 128;             // past this the main thread waits for a pass
  static constexpr int kCommitBusyMilliseconds = 5;    // per commit: rides over a short foreign write
  static constexpr int kOpenBusyMilliseconds = 1000;   // opening: another process's transaction ends
  static constexpr int kCloseBusyMilliseconds = 1000;  // the run's last commit
  static constexpr int kMaxRetryGapFrames = 32;        // failed commits retry at 1, 2, 4, ... frames

  // How the values are kept.
  enum class Backing {
    Memory,    // a store in memory by choice (no file)
    File,      // read from and written to the file
    ReadOnly,  // the saved values were read; the file cannot be written, changes stay in memory
    Unsaved,   // the file could be neither written nor read: no saved values, changes in memory
  };

  // An empty path gives a store in memory only (nothing persists).
  explicit PreferenceStore(std::filesystem::path file = {}, int checkpointPages = kCheckpointPages);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int fallback = 0) const;  // fallback also when the key holds text
  std::string GetString(std::string_view key, std::string_view fallback = "") const;  // and on an int
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();  // memory at once, the file at the next commit

  // Commits now; true when the values are safe in the file (for a store made in memory on
  // purpose: always true; for one that fell back to memory: false).
  bool Flush();
  // End of frame: commit pending changes, if any; nothing pending runs no SQL (one frame in 60
  // looks at the file: a stat and a read of its header). After a failure
  // the next attempts wait a growing number of frames; Flush and Close always try at once.
  void Commit();
  // The last commit, waiting longer for a lock and for a checkpoint that frees disk space, then
  // closes the file. True when every value is in the file (always for a memory store by choice;
  // never for one that fell back to memory). Later writes stay in memory.
  bool Close();
  // Why the last commit or the open failed; empty while all is well.
  const std::string& lastError() const;

  // Trace observer: op is "set" (key, value as text), "delete" (key), "delete_all" or "flush".
  // For "flush" value is "saved" or "failed", told after the commit.
  std::function<void(std::string_view op, std::string_view key, std::string_view value)> onChange;
  // Told once per store, at the end of the first frame whose commit fails, or at the first commit
  // when the file could not be opened: the game warns the player that progress is not being saved.
  std::function<void()> onCannotSave;

  const std::filesystem::path& file() const;
  // True while the values are backed by the file (false for a memory store, by choice or fallback).
  bool persistent() const;
  // As opened: a store that loses its file later still reads File.
  Backing backing() const;
  // Asks the background thread for a checkpoint and waits until it has run (tests).
  void WaitForCheckpoint() const;
  // Waits for the checkpoint the store itself has asked for, if any, to end (tests).
  void WaitForRequestedCheckpoint() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
