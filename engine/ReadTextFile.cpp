/*
 * Reads a file through a descriptor in chunks of 64 KiB up to a size limit. The result stays empty
 * until the descriptor proves to be no folder, and is emptied again on a read error or excess
 * size, so a partial text is not returned. Paths after a successful open meet at the one close.
 */
#include "engine/ReadTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool IsResourceShortage(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS; }

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& reason, std::size_t maxBytes,
                                        int* error) {
  if (error) *error = 0;
  // O_NONBLOCK keeps the open from hanging on a pipe that has no writer.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = errno;
    reason = std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  std::optional<std::string> text;
  if (fstat(fd, &status) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = "it is a folder";
  } else {
    // Pipes and devices (/dev/stdin) are read too; only their own blocking is given back.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    text.emplace();
    char buffer[65536];
    for (;;) {
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        if (error) *error = errno;
        reason = std::strerror(errno);
        text.reset();
        break;
      }
      if (got == 0) break;
      // Checked before appending, so the text never outgrows maxBytes; a file of exactly that size
      // passes.
      if (text->size() + static_cast<std::size_t>(got) > maxBytes) {
        reason = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        text.reset();
        break;
      }
      text->append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return text;
}

}  // namespace engine
