#pragma once
// UiDrawList: the UI of the current frame as the player draws it and as the pointer meets it
// (the window's mouse and touch, and the runner's tap and pressable check, headless too).
// Every active element with a layout rectangle and something to show or press (an image, a
// text, a button, a toggle), canvas by canvas in sorting order (Canvas::
// EffectiveSortingOrder; equal orders in hierarchy order), each canvas's tree in sibling order;
// a nested canvas that overrides its sorting is a canvas of its own. Rectangles are in window
// pixels from the bottom-left (RectTransform::CanvasRect scaled by the canvas's ScaleFactor),
// opacity and input flags are multiplied down the canvas groups. Rebuilt by the window each
// frame into vectors that keep their capacity; the pointers it holds are valid until the next
// frame of the host.
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class Component;
class Image;
class Object;
class Text;
class Toggle;
class World;

struct UiElement {
  Object* object = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Toggle* toggle = nullptr;
  Rect pixels;                 // where it is drawn, window pixels, y up
  float alpha = 1;             // the canvas groups' opacity, multiplied down the tree
  float scale = 1;             // the local scales above and on it (vertical), for text sizes
  float pixelsPerUnit = 1;     // its canvas's scale factor
  bool raycastTarget = false;  // takes pointer hits (and so blocks what lies under it)
  bool interactable = true;    // no canvas group above it forbids input
  // Drawn disabled (dimmed): a button or toggle that is shown but takes no presses now, and
  // everything drawn inside it (its label, its icons).
  bool disabled = false;
};

class UiDrawList {
 public:
  void Build(const World& world);
  const std::vector<UiElement>& elements() const { return elements_; }

  // The topmost element under the point that takes pointer hits; nullptr when none does.
  const UiElement* HitTest(float x, float y) const;
  // The button or toggle a press at the point reaches: on the hit element or its nearest
  // ancestor. nullptr when the point hits nothing, or something that is not (inside) a control.
  Component* PressTargetAt(float x, float y) const;

 private:
  struct Layer {
    Canvas* canvas;
    int order;
    size_t index;  // hierarchy order, for equal sorting orders
  };
  struct Inherited {
    float alpha;
    bool blocksRaycasts;
    bool interactable;
    bool inDisabledControl;
  };

  void Walk(Object& object, const Canvas& layer, float pixelsPerUnit, Inherited inherited);

  std::vector<Layer> layers_;
  std::vector<UiElement> elements_;
};

}  // namespace engine
