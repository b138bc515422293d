#pragma once
// UiRenderer: draws the frame's UI (a UiDrawList) and the player's overlays with OpenGL 2.1's
// fixed pipeline in window pixels: images as filled rectangles in their colour, cut to their
// fill amount (horizontal, vertical or radial), texts from the TextCache in their colour,
// everything at its canvas groups' opacity and local scale; buttons and toggles show hover,
// press and disabled looks, and a control without an image gets a plain look of its own. Images
// whose sprite names an icon (coin, stamina, stamina-panel, diamond, chest, video) are drawn as
// that icon, in its own colours, the same wherever it is shown.
// Owned by the window; used inside its GL context every frame.
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/OverlayItem.h"

class PointerInput;
class TextCache;
class UiDrawList;
struct UiElement;

class UiRenderer {
 public:
  static constexpr engine::Color kControlLook{0.18f, 0.36f, 0.62f, 0.92f};
  static constexpr float kHoverTint = 0.85f;
  static constexpr float kPressTint = 0.65f;

  explicit UiRenderer(TextCache& texts) : texts_(texts) {}

  // Sets up the 2D pass: pixels from the bottom-left, blending on, no depth test.
  static void Begin(int width, int height);
  void Draw(const UiDrawList& ui, const PointerInput& pointer);
  void Draw(const std::vector<OverlayItem>& items);

  // The sky behind the 3D scene.
  static void FillGradient(const engine::Rect& r, engine::Color bottom, engine::Color top);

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
  void DrawElement(const UiElement& e, const PointerInput& pointer);
  void DrawText(std::string_view text, int pixelSize, const engine::Rect& r, float scale, engine::Color color,
                engine::TextAlign align, bool wrap);

  TextCache& texts_;
  bool batching_ = false;
  bool blending_ = true;  // GL_BLEND as Begin leaves it
};
