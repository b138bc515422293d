/*
 * Tries font files in a fixed order and opens the chosen one in the caller's TextCache. OpenInto
 * asks Find for a path, opens it, then probes the opened font for the game's characters. A gap
 * found in a configured font sends it back to Find with an empty setting, and that second font is
 * opened in place of the first.
 */
#include "player/FontLocator.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "player/TextCache.h"

namespace {

constexpr std::array<std::string_view, 4> kKnownCjkFonts = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

bool Readable(const std::filesystem::path& file) {
  // With the error_code overload a missing or unreachable path gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::optional<std::filesystem::path> FontLocator::FontconfigChoice() {
  // A fixed command line: nothing from outside reaches the shell.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("fc-match -f '%{file}' ':lang=zh-cn' 2>/dev/null", "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string file;
  std::array<char, 256> chunk{};
  while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe.get())) file.append(chunk.data(), n);
  // When fc-match is not installed the shell still starts, so popen succeeds and the output is
  // simply empty. The format string prints no newline, so the output serves as a path untrimmed.
  if (file.empty() || !Readable(file)) return std::nullopt;
  return std::filesystem::path(file);
}

namespace {
// The first character of the game's texts the open font cannot draw.
std::optional<char32_t> MissingGlyph(const TextCache& texts) {
  for (char32_t c : FontLocator::kGameGlyphs)
    if (!texts.ProvidesGlyph(c)) return c;
  return std::nullopt;
}

// Encodes up to U+FFFF, at most three bytes. For example U+5F00 (开) becomes E5 BC 80.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}
}  // namespace

void FontLocator::OpenInto(TextCache& texts, std::string_view configured) {
  std::optional<std::filesystem::path> font = Find(configured);
  if (!font || !texts.Open(*font)) return;
  // Glyphs can be asked for only once the font is open, hence this check after Open.
  std::optional<char32_t> missing = MissingGlyph(texts);
  // With an empty setting Find has already searched the system, so searching again would bring
  // nothing new.
  if (!missing || configured.empty()) return;
  std::optional<std::filesystem::path> cjk = Find("");
  std::string warning = "font " + font->string() + " has no glyph for \"" + Utf8(*missing) +
                        "\" and cannot draw the game's Chinese texts; ";
  if (!cjk || *cjk == *font) {
    engine::Log::Warning(warning + "no CJK font found to draw them instead (install fonts-wqy-microhei)");
    return;
  }
  engine::Log::Warning(warning + "drawing with " + cjk->string() + " instead");
  texts.Open(*cjk);
}

std::optional<std::filesystem::path> FontLocator::Find(std::string_view configured) {
  if (!configured.empty()) {
    std::filesystem::path file(configured);
    if (Readable(file)) return file;
    engine::Log::Warning("font " + file.string() + " cannot be read; looking for a CJK font on the system");
  }
  for (std::string_view known : kKnownCjkFonts)
    if (Readable(std::filesystem::path(known))) return std::filesystem::path(known);
  if (auto choice = FontconfigChoice()) return choice;
  engine::Log::Error("no CJK font found (install fonts-wqy-microhei or set \"font\"); texts are not drawn");
  return std::nullopt;
}
