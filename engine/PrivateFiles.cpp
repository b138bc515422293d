/*
 * Creates folders and files with owner-only modes, setting the mode again after creation because
 * the umask filters the one passed to mkdir and open.
 */
#include "engine/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

void CreatePrivateFolder(const fs::path& folder, std::error_code& ec) {
  ec.clear();
  std::vector<fs::path> missing;
  // Collects missing levels from the deepest up, and the loop below creates them in reverse,
  // parents first. symlink_status does not follow links, so a dangling link counts as existing.
  for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, ec)); at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  ec.clear();
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      return;
    }
    // The umask may have taken bits the owner needs; nobody else gets any.
    chmod(it->c_str(), 0700);
  }
  if (!fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

bool CreatePrivateFile(const fs::path& file, std::error_code& ec) {
  ec.clear();
  // O_EXCL makes the existence check and the creation one step. An existing path returns false
  // with ec clear, which tells it apart from a failure.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno != EEXIST) ec = std::error_code(errno, std::generic_category());
    return false;
  }
  fchmod(fd, 0600);
  close(fd);
  return true;
}

}  // namespace engine
