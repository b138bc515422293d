#pragma once
// ReadTextFile: the whole content of a file named from outside (settings, scripts, CA files,
// assets), or why it cannot be read: "No such file or directory", "Permission denied", "it is a
// folder", "it is larger than 64 MiB". Unlike an ifstream it never throws on a folder and never
// reads a folder as an empty file. Called on the main thread and by tools.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// *error, when given, receives the errno of a failed open or read (0 for the size and folder cases).
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& reason,
                                        std::size_t maxBytes = kMaxTextFileBytes, int* error = nullptr);

// Whether an errno says the process ran short of its own resources (file descriptors, memory)
// rather than anything about the file or the peer: such a failure proves nothing, so nothing
// may be concluded or stored from it.
bool IsResourceShortage(int error);

}  // namespace engine
