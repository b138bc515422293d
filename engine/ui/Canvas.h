#pragma once
// Canvas: the root of a UI tree that draws in one layer. sortingOrder orders canvases (higher
// draws later, on top); a nested canvas with overrideSorting takes its own order. The canvas
// size follows the screen through a CanvasScaler's reference resolution.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Screen.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;

  // The canvas's size in its units: the scaler's reference resolution, matched to the screen.
  Vec2 Size() const;
  // Canvas units to screen pixels.
  float ScaleFactor() const;
  // Sorting order that applies: its own when it is a root or overrides, else its parent canvas's.
  int EffectiveSortingOrder() const;
  // The default size used by rectangles outside any canvas.
  static Vec2 ReferenceSize();
};

// CanvasScaler: scales a canvas with the screen from a reference resolution. MatchWidthOrHeight
// blends between following the width (match 0) and the height (1); Expand scales so the whole
// reference fits, so the canvas is at least the reference in both directions (what a layout
// made for the reference needs).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution = Screen::kReference;
  float matchWidthOrHeight = 0.5f;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
};

// CanvasGroup: opacity for a whole subtree (multiplied down nested groups).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
