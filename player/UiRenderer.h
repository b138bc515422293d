#pragma once
// UiRenderer: draws the frame's UI (a UiDrawList) and the player's overlays with OpenGL ES 3.0 in
// window pixels: images as filled rectangles in their colour, cut to their fill amount
// (horizontal, vertical or radial), texts from the TextCache's glyph atlas in their colour,
// everything at its canvas groups' opacity and local scale; buttons and toggles show hover,
// press and disabled looks, and a control without an image gets a plain look of its own. Images
// whose sprite names an icon (coin, stamina, stamina-panel, diamond, chest, video) are drawn as
// that icon, in its own colours, the same wherever it is shown.
// Everything of a frame goes into one vertex array, drawn in order in a call per change of fill
// (opaque fills without blending, see-through fills blended, texts from the one atlas texture)
// or of clip (a one-line overlay row is cut at its rectangle); a frame that draws the same as
// the one before sends nothing to the GPU. Between Begin and End, nothing is drawn yet.
// Owned by the window; used inside its GL context every frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/GlProgram.h"
#include "player/OverlayItem.h"

class TextCache;

namespace engine {
class PointerInput;
class UiDrawList;
struct UiElement;
}  // namespace engine

class UiRenderer {
 public:
  static constexpr engine::Color kControlLook{0.18f, 0.36f, 0.62f, 0.92f};
  static constexpr float kHoverTint = 0.85f;
  static constexpr float kPressTint = 0.65f;
  static constexpr float kDisabledTint = 0.6f;
  static constexpr float kDisabledFade = 0.45f;

  // What the last End sent and drew.
  struct Stats {
    int draws = 0;
    size_t uploadedBytes = 0;
  };

  explicit UiRenderer(TextCache& texts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Frees its GL objects (before the context goes); a later End makes them again.
  void Release();

  // Starts the frame's UI for a window of that size (pixels from the bottom-left).
  void Begin(int width, int height);
  void Draw(const engine::UiDrawList& ui, const engine::PointerInput& pointer);
  void Draw(const std::vector<OverlayItem>& items);
  // Draws what the frame gathered, over what is in the framebuffer, blending.
  void End();
  const Stats& stats() const { return stats_; }

  // Where the element's text is drawn, in window pixels (y up), from the font's own extents as
  // the text is laid out; nothing when no text is drawn (empty, no font). The layout check
  // measures texts with it. Inside the GL context (it may put glyphs into the atlas).
  static std::optional<engine::Rect> TextBounds(TextCache& texts, const engine::UiElement& e);

 private:
  struct Vertex {
    float x, y;  // window pixels
    float u, v;  // into the atlas
    uint32_t rgba;
  };
  struct Clip {
    int x, y, width, height;
    bool operator==(const Clip&) const = default;
  };
  enum class Fill { Opaque, Blended, Glyphs };
  struct Run {  // vertices drawn with one clip and one fill
    size_t first, count;
    std::optional<Clip> clip;
    Fill fill;
  };

  void Extend(Fill fill, size_t vertices);  // the run the next vertices join
  void Triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, uint32_t color);
  void Quad(const engine::Rect& r, float u0, float v0, float u1, float v1, uint32_t color, Fill fill);
  void FillRect(const engine::Rect& r, engine::Color c);
  void OutlineRect(const engine::Rect& r, engine::Color c, float width);
  void FillPie(const engine::Rect& r, float fraction, engine::Color c);
  void FillEllipse(float cx, float cy, float rx, float ry, engine::Color c);
  void FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color);
  // Draws the icon a sprite names into r (kept square, centred); false when it names none.
  bool DrawIcon(std::string_view sprite, const engine::Rect& r, float alpha);
  void DrawElement(const engine::UiElement& e, const engine::PointerInput& pointer);
  void DrawText(std::string_view text, int pixelSize, const engine::Rect& r, float scale, engine::Color color,
                engine::TextAlign align, bool wrap);
  static int TextPixels(const engine::UiElement& e);
  // The rectangle a laid-out text takes inside r: aligned across, centred up and down.
  static engine::Rect PlaceText(int textWidth, int textHeight, const engine::Rect& r, float scale,
                                engine::TextAlign align);
  bool Prepare();  // the program and the buffer, made at the first End

  TextCache& texts_;
  int width_ = 0, height_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Vertex> uploaded_;  // what the buffer holds
  std::vector<Run> runs_;
  std::optional<Clip> clip_;
  GlProgram solid_, glyphs_;
  bool failed_ = false;
  int solidPixelToClip_ = -1, glyphPixelToClip_ = -1;
  unsigned vertexArray_ = 0, buffer_ = 0;
  size_t bufferBytes_ = 0;
  Stats stats_;
};
