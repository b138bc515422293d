#pragma once
// PngFile: 8-bit RGBA images and their PNG files, through libpng. Stateless; used by the window's
// screenshot verb and by the tests that look at screenshots.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, 4 bytes (R, G, B, A) a pixel

  // The pixel at (x, y), y counted from the top, as 0xRRGGBBAA.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
};

class PngFile {
 public:
  // False with a readable error when the file cannot be written (a missing folder, a full disk).
  static bool Write(const std::filesystem::path& file, const RgbaImage& image, std::string& error);
  // The image, or nullopt with an error when the file is missing or not a PNG.
  static std::optional<RgbaImage> Read(const std::filesystem::path& file, std::string& error);
};
