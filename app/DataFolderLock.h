#pragma once
// DataFolderLock: one game per data folder. Holds an exclusive flock on "<folder>/drive.lock"
// for the life of the run and writes this process's id into it, so that a second instance on the
// same folder is refused at start with the id of the one that holds it. The kernel drops the lock
// when the process ends, however it ends, so a crash never leaves the folder locked. Made by
// DriveApp before the preference store opens; lives until the run has closed the store.
#include <filesystem>
#include <string>

class DataFolderLock {
 public:
  static constexpr const char* kLockFile = "drive.lock";

  // Takes the lock; on failure ok() is false and error() says why (in use by which process).
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};
