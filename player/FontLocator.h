#pragma once
// FontLocator: finds the font file the player draws every text with. The "font" setting names a
// TTF/TTC file; empty (or a file that cannot be read) looks for a CJK font on the system: the
// usual Debian paths first, then fontconfig's choice for Chinese. A font that lacks glyphs of the
// game's Chinese texts is named in a warning and replaced by the system's CJK font. Stateless;
// called once when the window opens.
#include <filesystem>
#include <optional>
#include <string_view>

class TextCache;

class FontLocator {
 public:
  // The file to use, or nullopt (logged) when no font is found: texts are then not drawn.
  static std::optional<std::filesystem::path> Find(std::string_view configured);
  // What fontconfig picks for Chinese text, when fc-match is there and names a readable file.
  static std::optional<std::filesystem::path> FontconfigChoice();
  // Opens the font to draw with into texts (TTF_Init must have run): the configured one when it
  // draws the game's texts, else the system's CJK font, with a warning that names the font and
  // a character it lacks. A configured font is kept, with that warning, when no CJK font is found.
  static void OpenInto(TextCache& texts, std::string_view configured);

  // Characters of the game's own texts: a font must have them all to draw the game.
  static constexpr std::u32string_view kGameGlyphs = U"开车当CEO开始游戏胜利获得观看视频宝箱体力距离米关闭跳过";
};
