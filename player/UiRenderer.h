#pragma once
// UiRenderer: draws the frame's UI (a UiDrawList) and the player's overlays with OpenGL 2.1's
// fixed pipeline in window pixels: images as filled rectangles in their colour, cut to their
// fill amount (horizontal, vertical or radial), texts from the TextCache in their colour,
// everything at its canvas groups' opacity and local scale; buttons and toggles show hover
// and press looks, whatever is drawn disabled (UiElement::disabled) is dimmed, and a control
// without an image gets a plain look of its own. Images
// whose sprite names an icon (coin, stamina, stamina-panel, diamond, chest, video) are drawn as
// that icon, in its own colours, the same wherever it is shown.
// Owned by the window; used inside its GL context every frame.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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

  explicit UiRenderer(TextCache& texts) : texts_(texts) {}

  // Sets up the 2D pass: pixels from the bottom-left, blending on, no depth test.
  static void Begin(int width, int height);
  void Draw(const engine::UiDrawList& ui, const engine::PointerInput& pointer);
  void Draw(const std::vector<OverlayItem>& items);

  // The sky behind the 3D scene.
  static void FillGradient(const engine::Rect& r, engine::Color bottom, engine::Color top);

  // Where the element's text is drawn, in window pixels (y up), from the font's own extents as
  // the texture of the text is rendered; nothing when no text is drawn (empty, no font). The
  // layout check measures texts with it. Inside the GL context (it may make the texture).
  static std::optional<engine::Rect> TextBounds(TextCache& texts, const engine::UiElement& e);

 private:
  // Filled rectangles go into one batch of quads until something else is drawn: each
  // glBegin/glEnd is a draw call, and a software renderer pays for each.
  void FillRect(const engine::Rect& r, engine::Color c);
  void OutlineRect(const engine::Rect& r, engine::Color c, float width);
  void FillPie(const engine::Rect& r, float fraction, engine::Color c);
  void FillEllipse(float cx, float cy, float rx, float ry, engine::Color c);
  void FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color);
  // Draws the icon a sprite names into r (kept square, centred); false when it names none.
  bool DrawIcon(std::string_view sprite, const engine::Rect& r, float alpha);
  void Flush();
  void DrawElement(const engine::UiElement& e, const engine::PointerInput& pointer);
  void DrawText(std::string_view text, int pixelSize, const engine::Rect& r, float scale, engine::Color color,
                engine::TextAlign align, bool wrap);
  static int TextPixels(const engine::UiElement& e);
  // The rectangle a text's texture takes inside r: aligned across, centred up and down.
  static engine::Rect PlaceText(int textureWidth, int textureHeight, const engine::Rect& r, float scale,
                                engine::TextAlign align);

  TextCache& texts_;
  bool batching_ = false;
  bool blending_ = true;  // GL_BLEND as Begin leaves it
};
