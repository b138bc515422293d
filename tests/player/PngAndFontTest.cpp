// Screenshot files (PNG through libpng) and the font the player draws with.
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <fstream>

#include "PlayerTestSupport.h"
#include "player/FontLocator.h"
#include "player/TextCache.h"
#include "support/LogCapture.h"

namespace {

// Tests PNG writing and reading, the choice of a font file, and the text cache that loads it,
// using real files and whichever fonts the machine has. Each test that writes files owns a scratch
// directory, which is created on construction and deleted with its contents when the test leaves
// scope. The font tests first ask for a path, then open it in a cache and check its glyphs, with
// log captures showing what was reported. Caches live in inner blocks between TTF_Init and
// TTF_Quit.
class TempDir {
 public:
  // The process id keeps test processes running at once apart, but two instances alive in one
  // process would share a directory, and the first destroyed would delete it for both.
  TempDir() : path_(std::filesystem::temp_directory_path() / ("player-test-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(PngFile, WrittenImagesReadBackPixelForPixel) {
  TempDir dir;
  RgbaImage image;
  image.width = 3;
  image.height = 2;
  // Four bytes per pixel, so 3 x 2 x 4 = 24 values; the last pixel's alpha of 128 shows that
  // partial opacity survives the round trip.
  image.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 128};
  std::string error;
  ASSERT_TRUE(PngFile::Write(dir.path() / "a.png", image, error)) << error;
  auto back = PngFile::Read(dir.path() / "a.png", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->pixels, image.pixels);
  // Column 2 of row 1 starts at byte (1 * 3 + 2) * 4 = 20, giving 70, 80, 90, 128, packed with red
  // in the highest byte.
  EXPECT_EQ(back->At(2, 1), 0x46505A80u);
}

TEST(PngFile, BadFilesAndEmptyImagesAreErrorsThatNameTheFile) {
  TempDir dir;
  std::ofstream(dir.path() / "not.png") << "plain text";
  std::string error;
  EXPECT_FALSE(PngFile::Read(dir.path() / "not.png", error));
  EXPECT_NE(error.find("not.png"), std::string::npos) << error;
  EXPECT_FALSE(PngFile::Read(dir.path() / "missing.png", error));
  EXPECT_FALSE(PngFile::Write(dir.path() / "empty.png", RgbaImage{}, error));
  // A valid one-pixel image, so the missing directory is what makes the write fail, not the image.
  RgbaImage one{1, 1, {1, 2, 3, 4}};
  EXPECT_FALSE(PngFile::Write(dir.path() / "no-such-dir" / "x.png", one, error));
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}

TEST(FontLocator, TheSettingWinsAndAnUnreadableOneFallsBackToACjkFontOfTheSystem) {
  TempDir dir;
  auto own = dir.path() / "own.ttf";
  // One character is no font, yet the path must still be returned: glyphs and format are checked
  // later, on opening.
  std::ofstream(own) << "x";
  EXPECT_EQ(FontLocator::Find(own.string()), own);

  testing_support::LogCapture log;
  auto found = FontLocator::Find((dir.path() / "missing.ttf").string());
  ASSERT_TRUE(found) << "no CJK font on this system (tools/install-deps installs fonts-wqy-microhei)";
  EXPECT_TRUE(log.ContainsPart("missing.ttf cannot be read")) << "the fallback is logged";
  EXPECT_EQ(FontLocator::Find(""), found);

  // The system's font draws Chinese: the texts of the game are readable.
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  {
    // The inner block destroys the cache before TTF_Quit, because SDL_ttf fonts must be closed
    // while the library is still initialised.
    TextCache texts;
    ASSERT_TRUE(texts.Open(*found));
    for (char32_t c : {U'游', U'戏', U'胜', U'利', U'距', U'米', U'A', U'9'})
      EXPECT_TRUE(texts.ProvidesGlyph(c)) << int(c);
  }
  TTF_Quit();
}

TEST(FontLocator, AFontWithoutTheGamesChineseGlyphsIsNamedAndReplacedByACjkFont) {
  const std::filesystem::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(latin)) GTEST_SKIP() << "no Latin-only font here to try";
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  {
    testing_support::LogCapture log;
    TextCache texts;
    FontLocator::OpenInto(texts, latin.string());
    EXPECT_TRUE(log.ContainsPart("font " + latin.string() + " has no glyph for \"开\"")) << "names the font";
    EXPECT_TRUE(log.ContainsPart("drawing with "));
    // The same cache is queried after the replacement, so this proves the fallback font was really
    // loaded, not just logged.
    for (char32_t c : FontLocator::kGameGlyphs) EXPECT_TRUE(texts.ProvidesGlyph(c)) << int(c);
  }
  {
    // A fresh capture keeps the first block's missing-glyph message out of the check below.
    testing_support::LogCapture log;
    TextCache texts;
    auto cjk = FontLocator::Find("");
    ASSERT_TRUE(cjk);
    FontLocator::OpenInto(texts, cjk->string());
    EXPECT_FALSE(log.ContainsPart("has no glyph")) << "a CJK font is kept without a word";
  }
  TTF_Quit();
}

TEST(TextCache, AFontThatCannotBeOpenedIsLoggedAndDrawsNothing) {
  TempDir dir;
  std::ofstream(dir.path() / "broken.ttf") << "not a font";
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  {
    testing_support::LogCapture log;
    TextCache texts;
    EXPECT_FALSE(texts.Open(dir.path() / "broken.ttf"));
    EXPECT_TRUE(log.ContainsPart("broken.ttf cannot be opened"));
    EXPECT_FALSE(texts.Lay("游戏", 32, 0));
  }
  TTF_Quit();
}

}  // namespace
