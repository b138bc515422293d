#pragma once
// FontLocator: finds the font file the player draws every text with. The "font" setting names a
// TTF/TTC file; empty (or a file that cannot be read) looks for a CJK font on the system: the
// usual Debian paths first, then fontconfig's choice for Chinese. Stateless; called once when the
// window opens.
#include <filesystem>
#include <optional>
#include <string_view>

class FontLocator {
 public:
  // The file to use, or nullopt (logged) when no font is found: texts are then not drawn.
  static std::optional<std::filesystem::path> Find(std::string_view configured);
  // What fontconfig picks for Chinese text, when fc-match is there and names a readable file.
  static std::optional<std::filesystem::path> FontconfigChoice();
};
