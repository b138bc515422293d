#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The process id a holder wrote into the lock file, or "an unknown process".
std::string Holder(int fd) {
  char text[32] = {};
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  std::string id;
  for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) id += text[i];
  return id.empty() ? "an unknown process" : "process " + id;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kLockFile;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) fchmod(fd, 0600);  // the game's own file, private whatever the umask
  if (fd < 0) {
    error_ =
        "cannot lock the data folder " + folder.string() + " (" + file.string() + ": " + std::strerror(errno) + ")";
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK)
      error_ = "the data folder " + folder.string() + " is in use by " + Holder(fd) +
               "; one game per data folder (give another one with --data)";
    else
      error_ =
          "cannot lock the data folder " + folder.string() + " (" + file.string() + ": " + std::strerror(err) + ")";
    close(fd);
    return;
  }
  const std::string id = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size())) {
    // The lock holds without the id; a second instance then names an unknown process.
  }
  fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the flock
}
