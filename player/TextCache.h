#pragma once
// TextCache: the GL textures of the texts the player draws, rendered with SDL_ttf from one font
// (a CJK font, so Chinese and Latin texts both read) and kept by (text, pixel size, wrap width,
// line alignment). Wrapped texts break between ideographs and at blanks; Latin words stay whole.
// Textures are white with the glyphs' coverage as alpha; the colour is applied when drawing, so
// one texture serves every colour and opacity a text fades through. A texture not drawn for
// kKeepFrames frames is freed, so labels that change every frame (a distance, a countdown) do
// not pile up. Owned by the window; lives inside its GL context.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

class TextCache {
 public:
  static constexpr uint64_t kKeepFrames = 120;

  struct Texture {
    unsigned id = 0;
    int width = 0;  // pixels
    int height = 0;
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

  // The texture of the text at that pixel size, wrapped at wrapWidth pixels (0: only at line
  // breaks), its lines aligned to one another as given; nullptr for an empty text, without a
  // font, or when rendering fails.
  const Texture* Get(std::string_view text, int pixelSize, int wrapWidth,
                     engine::TextAlign align = engine::TextAlign::Center);
  // The text as Get breaks it into lines for that size and width, the lines ending in '\n'
  // (the layout check reads them).
  std::string WrappedLines(std::string_view text, int pixelSize, int wrapWidth);
  // Ends a frame: frees textures unused for kKeepFrames frames (every texture, when caching is
  // off).
  void EndFrame();
  // Off: every text is rendered again in each frame it is drawn. For measuring what the cache
  // saves (the environment variable DRIVE_TEXT_CACHE=off turns it off in the player).
  bool caching = true;
  // Frees every texture (before the GL context goes).
  void Clear();
  // Frees every texture and closes the font (before the GL context and SDL_ttf go).
  void Close();
  size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::string text;
    int pixelSize;
    int wrapWidth;
    engine::TextAlign align;
  };
  struct KeyView {
    std::string_view text;
    int pixelSize;
    int wrapWidth;
    engine::TextAlign align;
  };
  struct Equal {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.text, k.pixelSize, k.wrapWidth, k.align}; }
    static KeyView View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      KeyView x = View(a), y = View(b);
      return x.pixelSize == y.pixelSize && x.wrapWidth == y.wrapWidth && x.align == y.align && x.text == y.text;
    }
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const {
      return std::hash<std::string_view>()(k.text) ^ (size_t(k.pixelSize) * 0x9E3779B97F4A7C15ull) ^
             (size_t(k.wrapWidth) << 20) ^ (size_t(k.align) << 40);
    }
    size_t operator()(const Key& k) const { return (*this)(Equal::View(k)); }
  };
  struct Entry {
    Texture texture;
    uint64_t lastUsed = 0;
  };

  bool Render(std::string_view text, int pixelSize, int wrapWidth, engine::TextAlign align, Texture& out);
  std::string BreakLines(std::string_view text, int wrapWidth);

  TTF_Font* font_ = nullptr;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::string scratch_;  // the text with its terminating zero, for SDL_ttf
  uint64_t frame_ = 0;
};
