#include "player/FontLocator.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Log.h"

namespace {

constexpr std::array<std::string_view, 4> kKnownCjkFonts = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

bool Readable(const std::filesystem::path& file) {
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
  if (file.empty() || !Readable(file)) return std::nullopt;
  return std::filesystem::path(file);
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
