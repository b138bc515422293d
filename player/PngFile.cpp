/*
 * Writes and reads RGBA images through libpng's simplified interface, whose png_image carries the
 * size, the format and the error text. On failure both methods copy that text before freeing the
 * header.
 */
#include "player/PngFile.h"

#include <png.h>

namespace {

png_image RgbaHeader(int width, int height) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(width);
  header.height = static_cast<png_uint_32>(height);
  header.format = PNG_FORMAT_RGBA;
  return header;
}

}  // namespace

bool PngFile::Write(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
  // libpng takes the buffer's length from the header alone, so the pixels must match it exactly: 2
  // by 2 needs 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = "cannot write " + file.string() + ": the image is empty";
    return false;
  }
  png_image header = RgbaHeader(image.width, image.height);
  if (!png_image_write_to_file(&header, file.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    error = "cannot write " + file.string() + ": " + header.message;
    png_image_free(&header);
    return false;
  }
  return true;
}

std::optional<RgbaImage> PngFile::Read(const std::filesystem::path& file, std::string& error) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&header, file.c_str())) {
    error = "cannot read " + file.string() + ": " + header.message;
    png_image_free(&header);
    return std::nullopt;
  }
  // Set between the two read calls: libpng then converts whatever the file holds to 8-bit RGBA,
  // and PNG_IMAGE_SIZE counts four bytes a pixel.
  header.format = PNG_FORMAT_RGBA;
  RgbaImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.pixels.resize(PNG_IMAGE_SIZE(header));
  if (!png_image_finish_read(&header, nullptr, image.pixels.data(), 0, nullptr)) {
    error = "cannot read " + file.string() + ": " + header.message;
    png_image_free(&header);
    return std::nullopt;
  }
  return image;
}
