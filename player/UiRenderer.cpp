/*
 * Turns UI elements and overlay items into coloured triangles on the CPU, then hands them to
 * OpenGL in one go. Begin empties the frame's lists; the two Draw methods break their input into
 * rectangles, triangles and glyph quads, appended to vertices_ while Extend keeps runs_ in step;
 * End uploads the vertices if they changed and walks the runs in order. Depth testing is off, so
 * later shapes cover earlier ones and call order decides the picture. Positions are window pixels
 * with y up until the vertex shader converts them.
 */
#include "player/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiDrawList.h"
#include "player/TextCache.h"

namespace {

constexpr int kPieSegments = 48;
constexpr size_t kReservedVertices = 1 << 15;

engine::Color Faded(engine::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
engine::Color Tinted(engine::Color c, float tint) { return {c.r * tint, c.g * tint, c.b * tint, c.a}; }

// Puts red in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order Prepare describes to OpenGL. Rounding decides what counts as opaque: an alpha of
// 0.999 gives 254.7, which becomes 255.
uint32_t Packed(engine::Color c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// Both programs share this shader, and its fixed locations 0 to 2 let one vertex array serve both.
// In a window 800 pixels wide uPixelToClip.x is 2/800, so x = 0 lands at -1, x = 400 at 0 and x =
// 800 at 1.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uPixelToClip;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition * uPixelToClip - 1.0, 0.0, 1.0);
}
)";

// Solid fills take their colour; texts take the atlas's coverage as their opacity.
constexpr const char* kSolidShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
constexpr const char* kGlyphShader = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

}  // namespace

UiRenderer::UiRenderer(TextCache& texts) : texts_(texts) {
  vertices_.reserve(kReservedVertices);
  uploaded_.reserve(kReservedVertices);
  runs_.reserve(64);
}

UiRenderer::~UiRenderer() { Release(); }

// The zeroed ids let a second call, such as the destructor's after an explicit Release, skip the
// deletes here. Clearing uploaded_ and bufferBytes_ matters as much: otherwise End would take an
// unchanged frame for one already sent and draw from a new buffer without storage.
void UiRenderer::Release() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  buffer_ = vertexArray_ = 0;
  bufferBytes_ = 0;
  uploaded_.clear();
  solid_.Release();
  glyphs_.Release();
}

void UiRenderer::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  runs_.clear();
  clip_.reset();
}

// Must run before the vertices are appended, because a new run takes the current size of vertices_
// as its first vertex. Two opaque rectangles in a row make one run of 12 vertices; a text between
// them makes three runs.
void UiRenderer::Extend(Fill fill, size_t vertices) {
  if (runs_.empty() || runs_.back().clip != clip_ || runs_.back().fill != fill)
    runs_.push_back({vertices_.size(), 0, clip_, fill});
  runs_.back().count += vertices;
}

void UiRenderer::Triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, uint32_t color) {
  Extend(color >> 24 == 255 ? Fill::Opaque : Fill::Blended, 3);
  for (engine::Vec2 p : {a, b, c}) vertices_.push_back({p.x, p.y, 0, 0, color});
}

void UiRenderer::Quad(const engine::Rect& r, float u0, float v0, float u1, float v1, uint32_t color, Fill fill) {
  Extend(fill, 6);
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  // v runs down the atlas: the rectangle's top takes v0.
  const Vertex corners[6] = {{x0, y0, u0, v1, color}, {x1, y0, u1, v1, color}, {x1, y1, u1, v0, color},
                             {x0, y0, u0, v1, color}, {x1, y1, u1, v0, color}, {x0, y1, u0, v0, color}};
  vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
}

void UiRenderer::FillRect(const engine::Rect& r, engine::Color c) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  const uint32_t color = Packed(c);
  Quad(r, 0, 0, 0, 0, color, color >> 24 == 255 ? Fill::Opaque : Fill::Blended);
}

// A pie of the rectangle from twelve o'clock, clockwise, over the given fraction.
void UiRenderer::FillPie(const engine::Rect& r, float fraction, engine::Color c) {
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  // A quarter pie takes 12 triangles and a full one 48. The maximum keeps the division by segments
  // below from being by zero.
  const int segments = std::max(1, static_cast<int>(std::ceil(kPieSegments * fraction)));
  const uint32_t color = Packed(c);
  engine::Vec2 last{};
  for (int i = 0; i <= segments; ++i) {
    float a = std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> * fraction * i / segments;
    // Out to the rectangle's edge, so a full pie covers the whole rectangle like the image.
    float dx = std::cos(a), dy = std::sin(a);
    // Stretches the unit direction to the edge of a square from -1 to 1: at 45 degrees both parts
    // are 0.707, so reach is 1.414 and the point is the corner. A full pie steps by 7.5 degrees
    // and so meets the four corners.
    float reach = 1 / std::max(std::fabs(dx), std::fabs(dy));
    engine::Vec2 p{cx + dx * reach * r.width / 2, cy + dy * reach * r.height / 2};
    if (i > 0) Triangle({cx, cy}, last, p, color);
    last = p;
  }
}

void UiRenderer::FillEllipse(float cx, float cy, float rx, float ry, engine::Color c) {
  const uint32_t color = Packed(c);
  engine::Vec2 last{cx + rx, cy};
  for (int i = 1; i <= kPieSegments; ++i) {
    float a = 2 * std::numbers::pi_v<float> * i / kPieSegments;
    engine::Vec2 p{cx + rx * std::cos(a), cy + ry * std::sin(a)};
    Triangle({cx, cy}, last, p, color);
    last = p;
  }
}

void UiRenderer::FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color) {
  Triangle(a, b, c, Packed(color));
}

// The name is matched before anything is drawn, so a false result leaves the frame untouched and
// DrawElement can draw a plain image instead. Within an icon the shapes go from back to front.
bool UiRenderer::DrawIcon(std::string_view sprite, const engine::Rect& area, float alpha) {
  enum class Kind { Coin, Stamina, PanelStamina, Diamond, Chest, Video };
  Kind kind;
  if (sprite == "coin")
    kind = Kind::Coin;
  else if (sprite == "stamina")
    kind = Kind::Stamina;
  else if (sprite == "stamina-panel")
    kind = Kind::PanelStamina;
  else if (sprite == "diamond")
    kind = Kind::Diamond;
  else if (sprite == "chest")
    kind = Kind::Chest;
  else if (sprite == "video")
    kind = Kind::Video;
  else
    return false;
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
      // The two lobes overlap between 0.46 and 0.54 across; the triangle starts inside them, at a
      // height of 0.58, and runs down to the point.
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

void UiRenderer::DrawElement(const engine::UiElement& e, const engine::PointerInput& pointer) {
  if (e.alpha <= 0 || e.pixels.width <= 0 || e.pixels.height <= 0) return;
  engine::Component* control = e.button ? static_cast<engine::Component*>(e.button) : e.toggle;
  float tint = 1, fade = 1;
  if (e.disabled) {  // a control that takes no presses, with its label and icons
    tint = kDisabledTint;
    fade = kDisabledFade;
  } else if (control) {
    // The press look needs the pointer still over the held control; once dragged off, the control
    // goes back to its normal look.
    if (pointer.held() == control && pointer.hovered() == control) {
      tint = kPressTint;
    } else if (pointer.hovered() == control) {
      tint = kHoverTint;
    }
  }
  // This call draws the icon as well as testing for one. Tint and fillAmount are not handed to it:
  // an icon shows a disabled control by its fade alone, and hover or press leaves it unchanged.
  if (e.image && !e.image->sprite.empty() && DrawIcon(e.image->sprite, e.pixels, e.alpha * fade * e.image->color.a)) {
    // drawn as its icon
  } else if (e.image) {
    engine::Color c = Faded(Tinted(e.image->color, tint), e.alpha * fade);
    float fill = std::clamp(e.image->fillAmount, 0.0f, 1.0f);
    engine::Rect r = e.pixels;
    // A full image is a plain rectangle whatever its method, which spares a radial one its 48
    // triangles. A horizontal cut keeps the left part and a vertical one the bottom: 200 pixels
    // wide at 0.25 leaves the left 50.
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
    // With pixelsPerUnit and scale at 1, an element 50 pixels high gets the smaller of 30 and 40:
    // the box is 30 pixels wide and stands 9 in from the left, its border is 2.4 thick and the
    // mark 16.8 wide.
    float side = std::min(e.pixels.height * 0.6f, 40 * e.pixelsPerUnit * e.scale);
    engine::Rect box{e.pixels.x + side * 0.3f, e.pixels.y + (e.pixels.height - side) / 2, side, side};
    OutlineRect(box, Faded({1, 1, 1, 1}, e.alpha * fade), std::max(1.0f, side * 0.08f));
    if (e.toggle->isOn())
      FillRect({box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f},
               Faded({1, 1, 1, 1}, e.alpha * fade));
  }
  if (e.text)
    DrawText(e.text->text(), TextPixels(e), e.pixels, e.scale, Faded(e.text->color, e.alpha * fade), e.text->align,
             true);
}

// Leaves out e.scale: text is laid out at its unscaled size and its quads are scaled afterwards,
// so a changing scale needs no other font size. The caller makes sure that e.text is set.
int UiRenderer::TextPixels(const engine::UiElement& e) {
  return static_cast<int>(std::lround(e.text->fontSize * e.pixelsPerUnit));
}

engine::Rect UiRenderer::PlaceText(int textWidth, int textHeight, const engine::Rect& r, float scale,
                                   engine::TextAlign align) {
  float w = textWidth * scale, h = textHeight * scale;
  float x = align == engine::TextAlign::Left    ? r.x
            : align == engine::TextAlign::Right ? r.x + r.width - w
                                                : r.x + (r.width - w) / 2;
  float y = r.y + (r.height - h) / 2;
  if (scale == 1) {  // whole pixels keep the glyphs sharp
    x = std::round(x);
    y = std::round(y);
  }
  return {x, y, w, h};
}

// Has to follow DrawElement and DrawText in pixel size, wrap width and placing, or the bounds stop
// matching what is drawn. The scale test also keeps the division below from being by zero.
std::optional<engine::Rect> UiRenderer::TextBounds(TextCache& texts, const engine::UiElement& e) {
  if (!e.text || e.text->text().empty() || e.scale <= 0.01f) return std::nullopt;
  int pixelSize = TextPixels(e);
  if (pixelSize <= 0) return std::nullopt;
  auto layout = texts.Lay(e.text->text(), pixelSize, static_cast<int>(e.pixels.width / e.scale), e.text->align);
  if (!layout) return std::nullopt;
  return PlaceText(layout->width, layout->height, e.pixels, e.scale, e.text->align);
}

void UiRenderer::DrawText(std::string_view text, int pixelSize, const engine::Rect& r, float scale, engine::Color color,
                          engine::TextAlign align, bool wrap) {
  if (text.empty() || color.a <= 0 || scale <= 0.01f || pixelSize <= 0) return;
  // The layout is unscaled, so its wrap width is too: 300 pixels at scale 0.5 wrap at 600, which
  // shrinks back to 300 on screen.
  int wrapWidth = wrap ? static_cast<int>(r.width / scale) : 0;
  auto layout = texts_.Lay(text, pixelSize, wrapWidth, align);
  if (!layout) return;
  const engine::Rect placed = PlaceText(layout->width, layout->height, r, scale, align);
  const float top = placed.y + placed.height;
  const uint32_t packed = Packed(color);
  // Glyph offsets count down from the top of the text while the window's y goes up, hence the
  // subtraction: with top at 500 and scale 1, a glyph at y 10 and 20 high has its lower edge at
  // 470.
  for (const TextCache::Quad& q : layout->quads)
    Quad({placed.x + q.x * scale, top - (q.y + q.height) * scale, q.width * scale, q.height * scale}, q.u0, q.v0, q.u1,
         q.v1, packed, Fill::Glyphs);
}

void UiRenderer::Draw(const engine::UiDrawList& ui, const engine::PointerInput& pointer) {
  for (const engine::UiElement& e : ui.elements()) DrawElement(e, pointer);
}

void UiRenderer::Draw(const std::vector<OverlayItem>& items) {
  for (const OverlayItem& item : items) {
    FillRect(item.rect, item.color);
    if (item.text.empty()) continue;
    // Centred items wrap inside their rectangle and are not cut; others stay on one line. clip_ is
    // set before the text is drawn, as Extend copies it into the run, and reset afterwards, or
    // later items would be cut to this row.
    bool wrap = item.align == engine::TextAlign::Center;
    if (!wrap)  // a one-line row: cut at its rectangle
      clip_ = Clip{static_cast<int>(item.rect.x), static_cast<int>(item.rect.y), static_cast<int>(item.rect.width),
                   static_cast<int>(item.rect.height)};
    engine::Rect inner{item.rect.x + 6, item.rect.y, item.rect.width - 12, item.rect.height};
    DrawText(item.text, item.fontPixels, wrap ? item.rect : inner, 1, item.textColor, item.align, wrap);
    clip_.reset();
  }
}

bool UiRenderer::Prepare() {
  // glyphs_ is built last, so its being ready stands for both programs. failed_ makes a failed
  // build final, so it is not tried again frame after frame.
  if (glyphs_.ok()) return true;
  if (failed_) return false;
  if (!solid_.Build("ui", kVertexShader, kSolidShader) || !glyphs_.Build("ui text", kVertexShader, kGlyphShader)) {
    failed_ = true;
    return false;
  }
  solidPixelToClip_ = solid_.Uniform("uPixelToClip");
  glyphPixelToClip_ = glyphs_.Uniform("uPixelToClip");
  glyphs_.Use();
  glUniform1i(glyphs_.Uniform("uAtlas"), 0);
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertexArray_);
  // The buffer must be bound before the attribute pointers are set, because glVertexAttribPointer
  // records the buffer bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, rgba)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::End() {
  stats_ = {};
  if (vertices_.empty() || !Prepare()) return;
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // A steady screen draws the same vertices as the frame before: they are not sent again.
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  // Comparing the sizes first keeps memcmp within both arrays. Comparing bytes works because
  // Vertex is five 4-byte values without padding.
  if (vertices_.size() != uploaded_.size() || std::memcmp(vertices_.data(), uploaded_.data(), bytes) != 0) {
    if (bytes > bufferBytes_) {
      bufferBytes_ = std::max(bytes, kReservedVertices * sizeof(Vertex));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    uploaded_.assign(vertices_.begin(), vertices_.end());
    stats_.uploadedBytes = bytes;
  }
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The alpha channel has factors of its own, so that drawing over an opaque framebuffer leaves it
  // opaque: alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float toClip[2] = {2.0f / std::max(width_, 1), 2.0f / std::max(height_, 1)};
  solid_.Use();
  glUniform2fv(solidPixelToClip_, 1, toClip);
  glyphs_.Use();
  glUniform2fv(glyphPixelToClip_, 1, toClip);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texts_.atlas());
  // Opaque fills are drawn without blending: a software renderer then writes their pixels
  // without reading them first, which halves the cost of a full-screen panel.
  std::optional<Fill> fill;
  std::optional<Clip> clip;
  // Tells whether this loop has set the scissor state yet. Comparing clips alone would take a
  // first run without a clip for no change and leave on a scissor test set earlier.
  bool clipped = false;
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    // Opaque and blended runs share the solid program, so it is switched only on going into or out
    // of text.
    if (!fill || (*fill == Fill::Glyphs) != (run.fill == Fill::Glyphs))
      (run.fill == Fill::Glyphs ? glyphs_ : solid_).Use();
    if (!fill || (*fill == Fill::Opaque) != (run.fill == Fill::Opaque)) {
      if (run.fill == Fill::Opaque)
        glDisable(GL_BLEND);
      else
        glEnable(GL_BLEND);
    }
    fill = run.fill;
    if (!clipped || run.clip != clip) {
      if (run.clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(run.clip->x, run.clip->y, std::max(run.clip->width, 0), std::max(run.clip->height, 0));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      clip = run.clip;
      clipped = true;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats_.draws;
  }
  // Leaves plain state for whatever draws next; a scissor test left on would cut even a glClear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}
