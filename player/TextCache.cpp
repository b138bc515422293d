#include "player/TextCache.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"

namespace {
constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
}  // namespace

TextCache::~TextCache() { Close(); }

void TextCache::Close() {
  Clear();
  if (font_) TTF_CloseFont(font_);
  font_ = nullptr;
}

bool TextCache::Open(const std::filesystem::path& font) {
  if (font_) TTF_CloseFont(font_);
  font_ = TTF_OpenFont(font.c_str(), 32);
  if (!font_) {
    engine::Log::Error("font " + font.string() + " cannot be opened: " + TTF_GetError() + "; texts are not drawn");
    return false;
  }
  return true;
}

bool TextCache::ProvidesGlyph(char32_t c) const { return font_ && TTF_GlyphIsProvided32(font_, c) != 0; }

const TextCache::Texture* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, engine::TextAlign align) {
  if (!font_ || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  auto it = entries_.find(KeyView{text, pixelSize, wrapWidth, align});
  if (it == entries_.end()) {
    Entry entry;
    if (!Render(text, pixelSize, wrapWidth, align, entry.texture)) return nullptr;
    it = entries_.emplace(Key{std::string(text), pixelSize, wrapWidth, align}, entry).first;
  }
  it->second.lastUsed = frame_;
  return &it->second.texture;
}

namespace {

// Whether a line may break before and after the character: the ideographs, kana, hangul and
// full-width forms stand alone; Latin letters and digits run on into words that stay whole.
bool StandsAlone(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing marks that never begin a line: they stay with what they close.
bool ClosesLine(char32_t c) {
  switch (c) {
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'！': case U'？': case U'）': case U'》':
    case U'」': case U'”': case U'’': case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')':
      return true;
    default:
      return false;
  }
}

char32_t Decode(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < text.size(); ++k, ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

}  // namespace

// Breaks the text into lines no wider than wrapWidth pixels: between ideographs, at blanks, never
// inside a Latin word (a word wider than the line gets a line of its own), and never before a
// closing mark. Lines end in '\n'; the blank a line breaks at is dropped.
std::string TextCache::BreakLines(std::string_view text, int wrapWidth) {
  std::string out, line, candidate;
  auto width = [this](const std::string& s) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font_, s.c_str(), &w, &h) == 0 ? w : 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    // The next unit: a line break, a blank, one character that stands alone, or a word.
    const size_t start = i;
    char32_t c = Decode(text, i);
    if (c == U'\n') {
      out += line;
      out += '\n';
      line.clear();
      continue;
    }
    if (!StandsAlone(c) && c != U' ') {
      size_t next = i;
      while (next < text.size()) {
        size_t probe = next;
        char32_t d = Decode(text, probe);
        if (d == U' ' || d == U'\n' || StandsAlone(d) || (ClosesLine(d) && d != U'.')) break;
        next = probe;
      }
      i = next;
    }
    std::string_view unit = text.substr(start, i - start);
    if (unit == " " && line.empty()) continue;
    candidate = line;
    candidate += unit;
    if (line.empty() || ClosesLine(c) || width(candidate) <= wrapWidth) {
      line.swap(candidate);
      continue;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
    line.assign(unit == " " ? std::string_view{} : unit);
  }
  out += line;
  return out;
}

std::string TextCache::WrappedLines(std::string_view text, int pixelSize, int wrapWidth) {
  if (!font_ || TTF_SetFontSize(font_, pixelSize) != 0) return std::string(text);
  return BreakLines(text, wrapWidth);
}

bool TextCache::Render(std::string_view text, int pixelSize, int wrapWidth, engine::TextAlign align, Texture& out) {
  if (TTF_SetFontSize(font_, pixelSize) != 0) return false;
  if (wrapWidth > 0)
    scratch_ = BreakLines(text, wrapWidth);
  else
    scratch_.assign(text.data(), text.size());
  TTF_SetFontWrappedAlign(font_, align == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                 : align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
  // Broken into lines above: SDL_ttf breaks only at the line breaks (it would split words).
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!rendered) return false;  // a text of only blanks renders nothing; not worth a log line
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  out = {id, rgba->w, rgba->h};
  SDL_FreeSurface(rgba);
  return true;
}

void TextCache::EndFrame() {
  ++frame_;
  if (!caching) return Clear();
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.texture.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::Clear() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.id);
  entries_.clear();
}
