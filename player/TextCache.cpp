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

bool TextCache::Render(std::string_view text, int pixelSize, int wrapWidth, engine::TextAlign align, Texture& out) {
  scratch_.assign(text.data(), text.size());
  if (TTF_SetFontSize(font_, pixelSize) != 0) return false;
  TTF_SetFontWrappedAlign(font_, align == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                 : align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapWidth));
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
