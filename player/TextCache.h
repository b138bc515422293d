#pragma once
// TextCache: the glyph atlas the window draws every text from, and the layout of texts over it.
// Each glyph is rendered once per pixel size with SDL_ttf from one font (a CJK font, so Chinese
// and Latin texts both read) into one GL texture (single channel: the glyph's coverage), where it
// stays; a text is then a run of quads into that texture, laid out anew each time it is drawn
// into buffers the cache keeps, so a label that changes every frame (a distance, a countdown)
// costs no rendering, no upload and no allocation once its glyphs are in. Wrapped texts break
// between ideographs and at blanks; Latin words stay whole. A full atlas is emptied at the end
// of the frame and filled again as texts are drawn. Owned by the window; the atlas lives in
// its GL context (made at the first text drawn).
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

class TextCache {
 public:
  static constexpr int kAtlasSize = 2048;

  // A glyph of a laid-out text: its rectangle in pixels from the text's top-left corner (y down)
  // and its place in the atlas (0..1).
  struct Quad {
    float x, y, width, height;
    float u0, v0, u1, v1;
  };
  struct Layout {
    int width = 0;  // pixels: the widest line
    int height = 0;
    std::span<const Quad> quads;  // valid until the next Lay
  };

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the font (TTF_Init must have run); false (logged) when it cannot be read.
  bool Open(const std::filesystem::path& font);
  bool isOpen() const { return font_ != nullptr; }
  // Whether the font has a glyph for the character (a CJK font has one for 中).
  bool ProvidesGlyph(char32_t c) const;

  // The text at that pixel size, wrapped at wrapWidth pixels (0: only at line breaks), its lines
  // aligned to one another as given; nothing for an empty text, a text of blanks only, or without
  // a font. Inside the GL context: glyphs not yet in the atlas are rendered into it.
  std::optional<Layout> Lay(std::string_view text, int pixelSize, int wrapWidth,
                            engine::TextAlign align = engine::TextAlign::Center);
  // The text as Lay breaks it into lines for that size and width, the lines ending in '\n' (the
  // layout check reads them); the text as it is without a font.
  std::string WrappedLines(std::string_view text, int pixelSize, int wrapWidth);
  // The atlas texture (0 before the first text).
  unsigned atlas() const { return atlas_; }

  // Ends a frame: empties a full atlas (and, with caching off, the atlas every frame).
  void EndFrame();
  // Off: every glyph is rendered and uploaded again in each frame it is drawn. For measuring what
  // the atlas saves (the environment variable DRIVE_TEXT_CACHE=off turns it off in the player).
  bool caching = true;
  // Frees the atlas and the sized fonts (before the GL context goes).
  void Clear();
  // Frees everything and closes the font (before the GL context and SDL_ttf go).
  void Close();
  size_t size() const { return glyphs_.size(); }  // glyphs in the atlas
  uint64_t uploads() const { return uploads_; }   // glyphs rendered into the atlas so far

 private:
  static constexpr int kKernedRange = 128;  // kerning is asked of the font between ASCII characters only
  struct Sized {
    TTF_Font* font = nullptr;
    int height = 0;      // TTF_FontHeight
    int lineSkip = 0;    // from one line's top to the next
    bool kerns = false;  // whether the font kerns any usual pair at this size
    // The kerning of ASCII pairs as asked of the font (SDL_ttf loads both glyphs on every
    // question); kUnknown until asked.
    std::vector<int8_t> kerning;
  };
  static constexpr int8_t kUnknown = INT8_MIN;
  struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // the bitmap's offset from the pen and the line's top
    int width = 0, height = 0;
    int atlasX = 0, atlasY = 0;
    bool inAtlas = false;  // false: blank, or no room left this frame
  };

  void EnsureAtlas();
  Sized* SizedFont(int pixelSize);
  const Glyph& GlyphOf(Sized& sized, int pixelSize, char32_t c);
  bool Place(int width, int height, int& x, int& y);
  int Kerning(Sized& sized, char32_t previous, char32_t c);
  int Width(Sized& sized, int pixelSize, size_t from, size_t to);
  void BreakLines(Sized& sized, int pixelSize, int wrapWidth);
  void ResetAtlas();

  std::filesystem::path path_;
  TTF_Font* font_ = nullptr;
  std::unordered_map<int, Sized> sized_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // by pixel size and character
  unsigned atlas_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  bool toldFull_ = false;
  uint64_t uploads_ = 0;

  // Kept between calls so that laying out allocates nothing once they have grown.
  std::u32string chars_;                          // the text decoded
  std::vector<std::pair<size_t, size_t>> lines_;  // [from, to) into chars_
  std::vector<Quad> quads_;
  std::vector<uint8_t> bitmap_;
};
