#include "player/UiRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"
#include "player/TextCache.h"

namespace {

constexpr int kPieSegments = 48;

engine::Color Faded(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
engine::Color Tinted(engine::Color c, float tint) { return {c.r * tint, c.g * tint, c.b * tint, c.a}; }

void Vertex(float x, float y) { glVertex2f(x, y); }

}  // namespace

void UiRenderer::Flush() {
  if (batching_) glEnd();
  batching_ = false;
  // What is drawn outside the batches (texts, pies) blends.
  if (!blending_) glEnable(GL_BLEND);
  blending_ = true;
}

// A pie of the rectangle from twelve o'clock, clockwise, over the given fraction.
void UiRenderer::FillPie(const engine::Rect& r, float fraction, engine::Color c) {
  Flush();
  float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  int segments = std::max(1, static_cast<int>(std::ceil(kPieSegments * fraction)));
  glColor4f(c.r, c.g, c.b, c.a);
  glBegin(GL_TRIANGLE_FAN);
  Vertex(cx, cy);
  for (int i = 0; i <= segments; ++i) {
    float a = std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> * fraction * i / segments;
    // Out to the rectangle's edge, so a full pie covers the whole rectangle like the image.
    float dx = std::cos(a), dy = std::sin(a);
    float reach = 1 / std::max(std::fabs(dx), std::fabs(dy));
    Vertex(cx + dx * reach * r.width / 2, cy + dy * reach * r.height / 2);
  }
  glEnd();
}

void UiRenderer::FillEllipse(float cx, float cy, float rx, float ry, engine::Color c) {
  Flush();
  glColor4f(c.r, c.g, c.b, c.a);
  glBegin(GL_TRIANGLE_FAN);
  Vertex(cx, cy);
  for (int i = 0; i <= kPieSegments; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / kPieSegments;
    Vertex(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  glEnd();
}

void UiRenderer::FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color) {
  Flush();
  glColor4f(color.r, color.g, color.b, color.a);
  glBegin(GL_TRIANGLES);
  Vertex(a.x, a.y);
  Vertex(b.x, b.y);
  Vertex(c.x, c.y);
  glEnd();
}

bool UiRenderer::DrawIcon(std::string_view sprite, const engine::Rect& area, float alpha) {
  enum class Kind { Coin, Stamina, PanelStamina, Diamond, Chest, Video };
  Kind kind;
  if (sprite == "coin") kind = Kind::Coin;
  else if (sprite == "stamina") kind = Kind::Stamina;
  else if (sprite == "stamina-panel") kind = Kind::PanelStamina;
  else if (sprite == "diamond") kind = Kind::Diamond;
  else if (sprite == "chest") kind = Kind::Chest;
  else if (sprite == "video") kind = Kind::Video;
  else return false;
  const float side = std::min(area.width, area.height);
  const float x0 = area.x + (area.width - side) / 2, y0 = area.y + (area.height - side) / 2;
  // Points in the icon's unit square, (0, 0) bottom-left.
  auto at = [&](float u, float v) { return engine::Vec2{x0 + u * side, y0 + v * side}; };
  auto col = [alpha](float r, float g, float b) { return engine::Color{r, g, b, alpha}; };
  auto box = [&](float u, float v, float w, float h, engine::Color c) {
    FillRect({x0 + u * side, y0 + v * side, w * side, h * side}, c);
  };
  auto disc = [&](float u, float v, float radius, engine::Color c) {
    FillEllipse(x0 + u * side, y0 + v * side, radius * side, radius * side, c);
  };
  switch (kind) {
    case Kind::Coin:  // a gold coin with a rim and a stamped bar
      disc(0.5f, 0.5f, 0.48f, col(0.72f, 0.5f, 0.08f));
      disc(0.5f, 0.5f, 0.38f, col(1, 0.8f, 0.2f));
      box(0.44f, 0.28f, 0.12f, 0.44f, col(0.8f, 0.58f, 0.1f));
      break;
    case Kind::Stamina:  // a lightning bolt on a green disc
      disc(0.5f, 0.5f, 0.48f, col(0.2f, 0.62f, 0.3f));
      FillTriangle(at(0.6f, 0.92f), at(0.26f, 0.44f), at(0.56f, 0.52f), col(1, 0.92f, 0.3f));
      FillTriangle(at(0.44f, 0.48f), at(0.74f, 0.56f), at(0.4f, 0.08f), col(1, 0.92f, 0.3f));
      break;
    case Kind::PanelStamina:  // a red heart
      disc(0.31f, 0.64f, 0.23f, col(0.9f, 0.2f, 0.25f));
      disc(0.69f, 0.64f, 0.23f, col(0.9f, 0.2f, 0.25f));
      FillTriangle(at(0.1f, 0.58f), at(0.9f, 0.58f), at(0.5f, 0.08f), col(0.9f, 0.2f, 0.25f));
      disc(0.3f, 0.7f, 0.07f, col(1, 0.6f, 0.62f));
      break;
    case Kind::Diamond:  // a cut gem: a crown over a pointed base
      FillTriangle(at(0.05f, 0.62f), at(0.95f, 0.62f), at(0.5f, 0.05f), col(0.2f, 0.55f, 0.95f));
      box(0.2f, 0.62f, 0.6f, 0.26f, col(0.45f, 0.78f, 1));
      FillTriangle(at(0.05f, 0.62f), at(0.2f, 0.88f), at(0.2f, 0.62f), col(0.45f, 0.78f, 1));
      FillTriangle(at(0.8f, 0.62f), at(0.8f, 0.88f), at(0.95f, 0.62f), col(0.45f, 0.78f, 1));
      FillTriangle(at(0.35f, 0.62f), at(0.65f, 0.62f), at(0.5f, 0.12f), col(0.6f, 0.86f, 1));
      break;
    case Kind::Chest:  // a wooden chest: lid, body, metal band and a gold lock
      box(0.06f, 0.1f, 0.88f, 0.5f, col(0.55f, 0.3f, 0.1f));
      box(0.06f, 0.6f, 0.88f, 0.28f, col(0.68f, 0.4f, 0.14f));
      box(0.06f, 0.56f, 0.88f, 0.08f, col(0.35f, 0.3f, 0.28f));
      box(0.4f, 0.4f, 0.2f, 0.24f, col(1, 0.8f, 0.2f));
      box(0.47f, 0.44f, 0.06f, 0.08f, col(0.35f, 0.25f, 0.1f));
      break;
    case Kind::Video:  // a red screen with a white play mark
      box(0.04f, 0.18f, 0.92f, 0.64f, col(0.88f, 0.16f, 0.2f));
      FillTriangle(at(0.38f, 0.32f), at(0.38f, 0.68f), at(0.7f, 0.5f), col(1, 1, 1));
      break;
  }
  return true;
}

void UiRenderer::OutlineRect(const engine::Rect& r, engine::Color c, float width) {
  FillRect({r.x, r.y, r.width, width}, c);
  FillRect({r.x, r.y + r.height - width, r.width, width}, c);
  FillRect({r.x, r.y, width, r.height}, c);
  FillRect({r.x + r.width - width, r.y, width, r.height}, c);
}

void UiRenderer::FillRect(const engine::Rect& r, engine::Color c) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // Opaque rectangles are drawn without blending: the software renderer then writes the
  // pixels without reading them first, which halves the cost of a full-screen panel.
  bool blend = c.a < 1;
  if (batching_ && blend != blending_) Flush();
  if (!batching_) {
    if (blend != blending_) {
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      blending_ = blend;
    }
    glBegin(GL_QUADS);
    batching_ = true;
  }
  glColor4f(c.r, c.g, c.b, c.a);
  Vertex(r.x, r.y);
  Vertex(r.x + r.width, r.y);
  Vertex(r.x + r.width, r.y + r.height);
  Vertex(r.x, r.y + r.height);
}

void UiRenderer::FillGradient(const engine::Rect& r, engine::Color bottom, engine::Color top) {
  glDisable(GL_BLEND);
  glBegin(GL_QUADS);
  glColor4f(bottom.r, bottom.g, bottom.b, bottom.a);
  Vertex(r.x, r.y);
  Vertex(r.x + r.width, r.y);
  glColor4f(top.r, top.g, top.b, top.a);
  Vertex(r.x + r.width, r.y + r.height);
  Vertex(r.x, r.y + r.height);
  glEnd();
  glEnable(GL_BLEND);
}

void UiRenderer::Begin(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::Draw(const engine::UiDrawList& ui, const engine::PointerInput& pointer) {
  for (const engine::UiElement& e : ui.elements()) DrawElement(e, pointer);
  Flush();
}

void UiRenderer::DrawElement(const engine::UiElement& e, const engine::PointerInput& pointer) {
  if (e.alpha <= 0 || e.pixels.width <= 0 || e.pixels.height <= 0) return;
  engine::Component* control = e.button ? static_cast<engine::Component*>(e.button) : e.toggle;
  float tint = 1, fade = 1;
  if (e.disabled) {  // a control that takes no presses, with its label and icons
    tint = kDisabledTint;
    fade = kDisabledFade;
  } else if (control) {
    if (pointer.held() == control && pointer.hovered() == control) {
      tint = kPressTint;
    } else if (pointer.hovered() == control) {
      tint = kHoverTint;
    }
  }
  if (e.image && !e.image->sprite.empty() && DrawIcon(e.image->sprite, e.pixels, e.alpha * fade * e.image->color.a)) {
    // drawn as its icon
  } else if (e.image) {
    engine::Color c = Faded(Tinted(e.image->color, tint), e.alpha * fade);
    float fill = std::clamp(e.image->fillAmount, 0.0f, 1.0f);
    engine::Rect r = e.pixels;
    switch (fill >= 1 ? engine::FillMethod::None : e.image->fillMethod) {
      case engine::FillMethod::None:
      case engine::FillMethod::Horizontal:
        r.width *= fill;
        FillRect(r, c);
        break;
      case engine::FillMethod::Vertical:
        r.height *= fill;
        FillRect(r, c);
        break;
      case engine::FillMethod::Radial:
        if (fill > 0 && c.a > 0) FillPie(r, fill, c);
        break;
    }
  } else if (control) {
    FillRect(e.pixels, Faded(Tinted(kControlLook, tint), e.alpha * fade));
  }
  if (e.toggle) {
    float side = std::min(e.pixels.height * 0.6f, 40 * e.pixelsPerUnit * e.scale);
    engine::Rect box{e.pixels.x + side * 0.3f, e.pixels.y + (e.pixels.height - side) / 2, side, side};
    OutlineRect(box, Faded({1, 1, 1, 1}, e.alpha * fade), std::max(1.0f, side * 0.08f));
    if (e.toggle->isOn())
      FillRect({box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f}, Faded({1, 1, 1, 1}, e.alpha * fade));
  }
  if (e.text) DrawText(e.text->text(), TextPixels(e), e.pixels, e.scale, Faded(e.text->color, e.alpha * fade), e.text->align, true);
}

int UiRenderer::TextPixels(const engine::UiElement& e) {
  return static_cast<int>(std::lround(e.text->fontSize * e.pixelsPerUnit));
}

engine::Rect UiRenderer::PlaceText(int textureWidth, int textureHeight, const engine::Rect& r, float scale,
                                   engine::TextAlign align) {
  float w = textureWidth * scale, h = textureHeight * scale;
  float x = align == engine::TextAlign::Left     ? r.x
            : align == engine::TextAlign::Right ? r.x + r.width - w
                                                : r.x + (r.width - w) / 2;
  float y = r.y + (r.height - h) / 2;
  if (scale == 1) {  // whole pixels keep the glyphs sharp
    x = std::round(x);
    y = std::round(y);
  }
  return {x, y, w, h};
}

std::optional<engine::Rect> UiRenderer::TextBounds(TextCache& texts, const engine::UiElement& e) {
  if (!e.text || e.text->text().empty() || e.scale <= 0.01f) return std::nullopt;
  int pixelSize = TextPixels(e);
  if (pixelSize <= 0) return std::nullopt;
  const TextCache::Texture* t =
      texts.Get(e.text->text(), pixelSize, static_cast<int>(e.pixels.width / e.scale), e.text->align);
  if (!t) return std::nullopt;
  return PlaceText(t->width, t->height, e.pixels, e.scale, e.text->align);
}

void UiRenderer::DrawText(std::string_view text, int pixelSize, const engine::Rect& r, float scale, engine::Color color,
                          engine::TextAlign align, bool wrap) {
  if (text.empty() || color.a <= 0 || scale <= 0.01f || pixelSize <= 0) return;
  int wrapWidth = wrap ? static_cast<int>(r.width / scale) : 0;
  Flush();  // a new text's texture is made here, outside any batch
  const TextCache::Texture* t = texts_.Get(text, pixelSize, wrapWidth, align);
  if (!t) return;
  const engine::Rect placed = PlaceText(t->width, t->height, r, scale, align);
  const float x = placed.x, y = placed.y, w = placed.width, h = placed.height;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, t->id);
  glColor4f(color.r, color.g, color.b, color.a);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  Vertex(x, y);
  glTexCoord2f(1, 1);
  Vertex(x + w, y);
  glTexCoord2f(1, 0);
  Vertex(x + w, y + h);
  glTexCoord2f(0, 0);
  Vertex(x, y + h);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void UiRenderer::Draw(const std::vector<OverlayItem>& items) {
  for (const OverlayItem& item : items) {
    FillRect(item.rect, item.color);
    if (item.text.empty()) continue;
    bool wrap = item.align == engine::TextAlign::Center;
    if (!wrap) {  // a one-line row: cut at its rectangle
      Flush();
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<int>(item.rect.x), static_cast<int>(item.rect.y), static_cast<int>(item.rect.width),
                static_cast<int>(item.rect.height));
    }
    engine::Rect inner{item.rect.x + 6, item.rect.y, item.rect.width - 12, item.rect.height};
    DrawText(item.text, item.fontPixels, wrap ? item.rect : inner, 1, item.textColor, item.align, wrap);
    if (!wrap) glDisable(GL_SCISSOR_TEST);
  }
  Flush();
}
