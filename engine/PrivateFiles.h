#pragma once
// PrivateFiles: the folders and files that hold the player's data (the data folder, the
// preference store, its lock, the trace, the report page) are made readable by their owner alone,
// whatever the umask: a folder this call creates is 0700, a file it creates 0600. What is already
// there keeps its mode (a store the player made read-only stays so). Free functions, called on
// the main thread before the files are opened.
#include <filesystem>
#include <system_error>

namespace engine {

// Creates the folder and its missing parents, each 0700. Nothing to do when it exists.
void CreatePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);
// Creates the file empty with mode 0600 when nothing is at the path; true when it did. A
// failure (ec set) leaves the caller's own open to report the reason.
bool CreatePrivateFile(const std::filesystem::path& file, std::error_code& ec);

}  // namespace engine
