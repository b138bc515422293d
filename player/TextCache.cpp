/*
 * Turns UTF-8 text into positioned quads over a texture of glyph coverage. Lay decodes the text
 * into chars_, BreakLines cuts that into index ranges in lines_, and a pass over the ranges fills
 * quads_; WrappedLines shares the first two steps and returns text instead. Widths come from
 * GlyphOf, which renders and uploads a glyph on first use, so even measuring needs the GL context.
 * The buffers are shared, so a call overwrites the previous one's result. EndFrame belongs after
 * the frame's last text, since it may give atlas places to other glyphs.
 */
#include "player/TextCache.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"

namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
constexpr int kPadding = 2;  // between glyphs, so a scaled text's filtering never reads a neighbour

// Whether a line may break before and after the character: the ideographs, kana, hangul and
// full-width forms stand alone; Latin letters and digits run on into words that stay whole.
bool StandsAlone(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing marks that never begin a line: they stay with what they close.
bool ClosesLine(char32_t c) {
  switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'；':
    case U'：':
    case U'！':
    case U'？':
    case U'）':
    case U'》':
    case U'」':
    case U'”':
    case U'’':
    case U',':
    case U'.':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U')': return true;
    default: return false;
  }
}

// Reads one UTF-8 character and moves i past it. The lead byte tells how many bytes follow, and
// the mask strips its length bits: for E4 B8 AD extra is 2, E4 & 0F = 4, then 4 << 6 | 38 = 138
// and 138 << 6 | 2D = 4E2D (中). At least one byte is consumed, so the callers' loops end; a
// sequence cut short by the end of the text yields the bits read so far.
char32_t Decode(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < text.size(); ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// The size fills the upper 32 bits and the character the lower, so no two pairs share a key.
uint64_t GlyphKey(int pixelSize, char32_t c) { return (static_cast<uint64_t>(pixelSize) << 32) | c; }

}  // namespace

TextCache::~TextCache() { Close(); }

void TextCache::Close() {
  // Handles are zeroed as they are freed, so closing twice is harmless.
  Clear();
  if (font_) TTF_CloseFont(font_);
  font_ = nullptr;
}

void TextCache::Clear() {
  glyphs_.clear();
  if (atlas_) glDeleteTextures(1, &atlas_);
  atlas_ = 0;
  for (auto& [size, sized] : sized_) TTF_CloseFont(sized.font);
  sized_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
}

bool TextCache::Open(const std::filesystem::path& font) {
  Close();
  // This copy only answers whether the font is open and has a glyph; drawing uses those SizedFont
  // opens from path_.
  font_ = TTF_OpenFont(font.c_str(), 32);
  if (!font_) {
    engine::Log::Error("font " + font.string() + " cannot be opened: " + TTF_GetError() + "; texts are not drawn");
    return false;
  }
  path_ = font;
  glyphs_.reserve(4096);
  chars_.reserve(1024);
  lines_.reserve(64);
  quads_.reserve(1024);
  return true;
}

bool TextCache::ProvidesGlyph(char32_t c) const { return font_ && TTF_GlyphIsProvided32(font_, c) != 0; }

TextCache::Sized* TextCache::SizedFont(int pixelSize) {
  auto it = sized_.find(pixelSize);
  if (it != sized_.end()) return &it->second;
  // A font of its own for each size: SDL_ttf empties its glyph cache whenever a font's size changes.
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!font) return nullptr;
  Sized sized{font, TTF_FontHeight(font), TTF_FontLineSkip(font), false, {}};
  for (const char* pair : {"AV", "AT", "To", "Te", "Va", "LT", "Yo", "P.", "F,", "r.", "Wa", "ly"})
    sized.kerns = sized.kerns || TTF_GetFontKerningSizeGlyphs32(font, pair[0], pair[1]) != 0;
  // One byte for each ordered pair, 128 * 128 = 16,384; when none of the sampled pairs kerns there
  // is no table and Kerning returns 0.
  if (sized.kerns) sized.kerning.assign(kKernedRange * kKernedRange, kUnknown);
  // Map nodes stay put when the map grows, so the pointer holds until Clear.
  return &sized_.emplace(pixelSize, std::move(sized)).first->second;
}

int TextCache::Kerning(Sized& sized, char32_t previous, char32_t c) {
  if (!sized.kerns || previous >= kKernedRange || c >= kKernedRange) return 0;
  // The previous character picks the row: A (65) before V (86) is entry 65 * 128 + 86 = 8406. The
  // clamp below stops at -127 because -128 is kUnknown.
  int8_t& k = sized.kerning[previous * kKernedRange + c];
  if (k == kUnknown)
    k = static_cast<int8_t>(std::clamp(TTF_GetFontKerningSizeGlyphs32(sized.font, previous, c), -127, 127));
  return k;
}

void TextCache::EnsureAtlas() {
  if (atlas_) return;
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, kAtlasSize, kAtlasSize);
  ResetAtlas();
}

// Forgets where the glyphs are but keeps the texture, whose old pixels stay until overwritten.
// Quads laid out earlier no longer match the atlas after this.
void TextCache::ResetAtlas() {
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
}

// Packs rectangles left to right on shelves as tall as their tallest glyph. At shelfX_ = 2040 a
// glyph 20 wide would end at 2060 > 2048, so it opens the next shelf, 2 pixels below the last
// one's tallest. False when no height is left for it.
bool TextCache::Place(int width, int height, int& x, int& y) {
  if (width + kPadding > kAtlasSize || height + kPadding > kAtlasSize) return false;
  if (shelfX_ + width > kAtlasSize) {  // the next shelf
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

const TextCache::Glyph& TextCache::GlyphOf(Sized& sized, int pixelSize, char32_t c) {
  auto it = glyphs_.find(GlyphKey(pixelSize, c));
  if (it != glyphs_.end()) return it->second;
  Glyph glyph;
  if (c < 0x20) return glyphs_.emplace(GlyphKey(pixelSize, c), glyph).first->second;  // control: nothing
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics32(sized.font, c, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
  if (SDL_Surface* rendered = TTF_RenderGlyph32_Blended(sized.font, c, SDL_Color{255, 255, 255, 255})) {
    // A fixed format puts alpha in the top byte; the glyph is rendered in white, so alpha is its
    // coverage.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb) {
      // The inked part of the bitmap only; the surface's pen origin sits left of a glyph that
      // reaches back over it.
      const int penInSurface = std::max(0, -minX);
      // The bounds start inverted, so a bitmap without ink leaves x1 < x0 and the glyph is
      // remembered with its advance alone.
      int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
      // Rows are stepped by pitch, which may be wider than the visible pixels.
      auto alpha = [argb](int x, int y) {
        return static_cast<uint8_t>(static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24);
      };
      for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
          if (alpha(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      if (x1 >= x0) {
        glyph.width = x1 - x0 + 1;
        glyph.height = y1 - y0 + 1;
        // With minX = -3 the pen lies at column 3 of the surface, so ink from column 0 gets left =
        // -3.
        glyph.left = x0 - penInSurface;
        glyph.top = y0;
        EnsureAtlas();
        if (Place(glyph.width, glyph.height, glyph.atlasX, glyph.atlasY)) {
          bitmap_.resize(static_cast<size_t>(glyph.width) * glyph.height);
          for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x) bitmap_[y * glyph.width + x] = alpha(x0 + x, y0 + y);
          glBindTexture(GL_TEXTURE_2D, atlas_);
          // Rows in bitmap_ are packed; with GL's default alignment of 4, a glyph 5 wide would be
          // read at 8 bytes a row.
          glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
          glTexSubImage2D(GL_TEXTURE_2D, 0, glyph.atlasX, glyph.atlasY, glyph.width, glyph.height, GL_RED,
                          GL_UNSIGNED_BYTE, bitmap_.data());
          glyph.inAtlas = true;
          ++uploads_;
        } else {
          // Drawn from the next frame on, once the full atlas has been emptied.
          full_ = true;
          SDL_FreeSurface(argb);
          // Kept out of glyphs_ so that a later use tries again. Its advance still holds, so the
          // text keeps its layout with a gap. Static because a reference is returned; the next
          // miss overwrites it.
          static Glyph missing;
          missing = glyph;
          return missing;
        }
      }
      SDL_FreeSurface(argb);
    }
  }
  return glyphs_.emplace(GlyphKey(pixelSize, c), glyph).first->second;
}

// Kerning counts only inside the range, the same sum by which Lay moves its pen.
int TextCache::Width(Sized& sized, int pixelSize, size_t from, size_t to) {
  int width = 0;
  for (size_t i = from; i < to; ++i) {
    if (i > from) width += Kerning(sized, chars_[i - 1], chars_[i]);
    width += GlyphOf(sized, pixelSize, chars_[i]).advance;
  }
  return width;
}

// Breaks chars_ into lines no wider than wrapWidth pixels: between ideographs, at blanks, never
// inside a Latin word (a word wider than the line gets a line of its own), and never before a
// closing mark. The blanks a line breaks at are dropped. Without a width, only at line breaks.
void TextCache::BreakLines(Sized& sized, int pixelSize, int wrapWidth) {
  lines_.clear();
  const size_t n = chars_.size();
  if (wrapWidth <= 0) {
    size_t from = 0;
    // The end counts as a break: a, then a line break, gives [0, 1) and the empty [2, 2), so
    // lines_ has at least one entry.
    for (size_t i = 0; i <= n; ++i)
      if (i == n || chars_[i] == U'\n') lines_.emplace_back(from, i), from = i + 1;
    return;
  }
  size_t lineFrom = 0, lineTo = 0;  // the line so far; empty while lineFrom == lineTo
  int lineWidth = 0;
  auto emit = [&] {
    while (lineTo > lineFrom && chars_[lineTo - 1] == U' ') --lineTo;
    lines_.emplace_back(lineFrom, lineTo);
  };
  size_t i = 0;
  while (i < n) {
    // The next unit: a line break, a blank, one character that stands alone, or a word.
    const size_t start = i;
    const char32_t c = chars_[i++];
    if (c == U'\n') {
      emit();
      lineFrom = lineTo = i;
      lineWidth = 0;
      continue;
    }
    if (!StandsAlone(c) && c != U' ')
      while (i < n) {
        char32_t d = chars_[i];
        // A full stop does not end the word, so 3.5 stays whole.
        if (d == U' ' || d == U'\n' || StandsAlone(d) || (ClosesLine(d) && d != U'.')) break;
        ++i;
      }
    const bool blank = c == U' ' && i == start + 1;
    const bool empty = lineFrom == lineTo;
    // Blanks at the head of a line are skipped, including the rest of a run that was broken at.
    if (blank && empty) {
      lineFrom = lineTo = i;
      continue;
    }
    int unitWidth = Width(sized, pixelSize, start, i);
    if (!empty) unitWidth += Kerning(sized, chars_[start - 1], c);
    // With wrapWidth 100 and lineWidth 90, a unit of 15 makes 105 and wraps, unless it starts with
    // a closing mark.
    if (empty || ClosesLine(c) || lineWidth + unitWidth <= wrapWidth) {
      if (empty) lineFrom = start;
      lineTo = i;
      lineWidth += unitWidth;
      continue;
    }
    emit();
    if (blank) {
      lineFrom = lineTo = i;
      lineWidth = 0;
    } else {
      lineFrom = start;
      lineTo = i;
      // Measured afresh, since unitWidth includes kerning with a character now on the line above.
      lineWidth = Width(sized, pixelSize, start, i);
    }
  }
  emit();
}

std::string TextCache::WrappedLines(std::string_view text, int pixelSize, int wrapWidth) {
  if (!font_) return std::string(text);
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  Sized* sized = SizedFont(pixelSize);
  if (!sized) return std::string(text);
  // The byte where each character starts, to cut the lines out of the text as it was given.
  std::vector<size_t> starts;
  chars_.clear();
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    chars_.push_back(Decode(text, i));
  }
  // The extra entry lets a range end at the last character: 中a has starts 0, 3, 4.
  starts.push_back(text.size());
  BreakLines(*sized, pixelSize, std::max(wrapWidth, 0));
  std::string out;
  for (size_t line = 0; line < lines_.size(); ++line) {
    auto [from, to] = lines_[line];
    if (line > 0) out += '\n';
    out.append(text.substr(starts[from], starts[to] - starts[from]));
  }
  return out;
}

std::optional<TextCache::Layout> TextCache::Lay(std::string_view text, int pixelSize, int wrapWidth,
                                                engine::TextAlign align) {
  if (!font_ || text.empty()) return std::nullopt;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  Sized* sized = SizedFont(pixelSize);
  if (!sized) return std::nullopt;
  chars_.clear();
  bool inked = false;
  for (size_t i = 0; i < text.size();) {
    char32_t c = Decode(text, i);
    // 0x3000 is the ideographic space, as blank as the ASCII one.
    inked = inked || (c > U' ' && c != 0x3000);
    chars_.push_back(c);
  }
  if (!inked) return std::nullopt;
  BreakLines(*sized, pixelSize, std::max(wrapWidth, 0));

  Layout layout;
  for (auto [from, to] : lines_) layout.width = std::max(layout.width, Width(*sized, pixelSize, from, to));
  // Three lines with a lineSkip of 30 and a height of 28 take 2 * 30 + 28 = 88 pixels.
  layout.height = static_cast<int>(lines_.size() - 1) * sized->lineSkip + sized->height;
  quads_.clear();
  constexpr float kTexel = 1.0f / kAtlasSize;
  for (size_t line = 0; line < lines_.size(); ++line) {
    auto [from, to] = lines_[line];
    const int width = Width(*sized, pixelSize, from, to);
    // In a layout 100 wide, a line of 60 starts at 0 (left), 40 (right) or 20 (centre).
    int pen = align == engine::TextAlign::Left    ? 0
              : align == engine::TextAlign::Right ? layout.width - width
                                                  : (layout.width - width) / 2;
    const int top = static_cast<int>(line) * sized->lineSkip;
    for (size_t i = from; i < to; ++i) {
      if (i > from) pen += Kerning(*sized, chars_[i - 1], chars_[i]);
      const Glyph& g = GlyphOf(*sized, pixelSize, chars_[i]);
      if (g.inAtlas)
        quads_.push_back({static_cast<float>(pen + g.left), static_cast<float>(top + g.top),
                          static_cast<float>(g.width), static_cast<float>(g.height), g.atlasX * kTexel,
                          g.atlasY * kTexel, (g.atlasX + g.width) * kTexel, (g.atlasY + g.height) * kTexel});
      pen += g.advance;
    }
  }
  layout.quads = quads_;
  return layout;
}

// Emptying waits until here because quads laid out during the frame point at places in the atlas.
// The message is logged once in the cache's life, as Clear leaves toldFull_ set.
void TextCache::EndFrame() {
  if (!atlas_) return;
  if (!caching) return ResetAtlas();
  if (!full_) return;
  if (!toldFull_) engine::Log::Info("the glyph atlas is full; it is emptied and filled again with the texts on screen");
  toldFull_ = true;
  ResetAtlas();
}
