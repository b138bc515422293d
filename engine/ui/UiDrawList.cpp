/*
 * Flattens the active UI into a list in drawing order and answers hit tests from that same list.
 * Build finds the canvases that form layers, sorts them and walks each tree, parents before
 * children, carrying opacity and input flags down. HitTest scans the list backwards, so the last
 * thing drawn is met first, and PressTargetAt climbs from there to a control. Results reflect the
 * last Build, so it must run again after the UI changes.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A disabled component counts as absent, so it is neither drawn nor hit.
template <class T>
T* Live(const engine::Object& object) {
  T* c = object.GetComponent<T>();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

// A nested canvas without overrideSorting is no layer; its elements are drawn in the walk of the
// canvas above it.
bool IsLayerRoot(const engine::Canvas& canvas) {
  if (canvas.overrideSorting) return true;
  for (const engine::Object* p = canvas.object().parent(); p; p = p->parent())
    if (p->GetComponent<engine::Canvas>()) return false;
  return true;
}

// Right and top edges are excluded, so of two rectangles meeting at x = 100 only the right one
// takes that point, and an empty rectangle takes none.
bool Contains(const engine::Rect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

void UiDrawList::Build(const engine::World& world) {
  layers_.clear();
  elements_.clear();
  world.VisitActiveComponents([this](engine::Component& c) {
    if (auto* canvas = dynamic_cast<engine::Canvas*>(&c); canvas && IsLayerRoot(*canvas))
      layers_.push_back({canvas, canvas->EffectiveSortingOrder(), layers_.size()});
    return false;
  });
  // std::sort does not keep equal items in place, so the index settles ties: orders 0, 5, 0 come
  // out as first, third, second.
  std::sort(layers_.begin(), layers_.end(),
            [](const Layer& a, const Layer& b) { return a.order != b.order ? a.order < b.order : a.index < b.index; });
  for (const Layer& layer : layers_) {
    // The groups above the canvas's object still apply to it.
    Inherited inherited{1, true, true, false};
    for (const engine::Object* p = layer.canvas->object().parent(); p; p = p->parent()) {
      if (auto* group = Live<engine::CanvasGroup>(*p)) {
        inherited.alpha *= group->alpha;
        inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
        inherited.interactable = inherited.interactable && group->interactable;
      }
    }
    Walk(layer.canvas->object(), *layer.canvas, layer.canvas->ScaleFactor(), inherited);
  }
}

// inherited is passed by value, so what one branch changes does not reach its siblings.
void UiDrawList::Walk(engine::Object& object, const engine::Canvas& layer, float pixelsPerUnit, Inherited inherited) {
  if (!object.activeSelf() || object.IsDestroying()) return;
  // The test against layer lets an overriding canvas through when it is the root of this walk;
  // elsewhere its subtree is skipped, or it would be listed twice.
  if (auto* canvas = object.GetComponent<engine::Canvas>(); canvas && canvas != &layer && canvas->overrideSorting)
    return;  // drawn as a canvas of its own
  if (auto* group = Live<engine::CanvasGroup>(object)) {
    inherited.alpha *= group->alpha;
    inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
    inherited.interactable = inherited.interactable && group->interactable;
  }

  auto* rect = object.GetComponent<engine::RectTransform>();
  if (rect) {
    UiElement e;
    e.object = &object;
    e.image = Live<engine::Image>(object);
    e.text = Live<engine::Text>(object);
    e.button = Live<engine::Button>(object);
    e.toggle = Live<engine::Toggle>(object);
    if (e.button || e.toggle) {
      const bool own = e.button ? e.button->interactable : e.toggle->interactable;
      // Once set, this stays set for the whole subtree, so the label inside a disabled button
      // looks disabled too. A group that forbids input has this effect only from a control
      // downward; plain text outside one keeps its look.
      inherited.inDisabledControl = inherited.inDisabledControl || !own || !inherited.interactable;
    }
    e.disabled = inherited.inDisabledControl;
    if (e.image || e.text || e.button || e.toggle) {
      engine::Rect r = rect->CanvasRect();
      engine::Rect local = rect->rect();
      e.pixels = {r.x * pixelsPerUnit, r.y * pixelsPerUnit, r.width * pixelsPerUnit, r.height * pixelsPerUnit};
      e.alpha = inherited.alpha;
      // The gathered local scale, without pixelsPerUnit: a rectangle 50 high that covers 100
      // canvas units gives 2. Width stands in when the height is zero.
      e.scale = local.height != 0 ? r.height / local.height : (local.width != 0 ? r.width / local.width : 1);
      e.pixelsPerUnit = pixelsPerUnit;
      e.interactable = inherited.interactable;
      // A control without an image is drawn with a look of its own, and takes hits like one.
      bool graphic = e.image ? e.image->raycastTarget : (e.button || e.toggle);
      // Text alone takes no hits, so a point on it falls through to what was drawn before it.
      e.raycastTarget = inherited.blocksRaycasts && graphic;
      elements_.push_back(e);
    }
  }
  // Children are visited even when this object has no rectangle or nothing to draw, and come later
  // in the list, hence on top.
  for (size_t i = 0; i < object.childCount(); ++i) Walk(*object.child(i), layer, pixelsPerUnit, inherited);
}

// The pointer refers into the list, so it must not be kept past the next Build.
const UiElement* UiDrawList::HitTest(float x, float y) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    if (it->raycastTarget && Contains(it->pixels, x, y)) return &*it;
  return nullptr;
}

// An icon inside a button leads to that button, but a hit panel with no control above it gives
// null even if a button lies beneath. Interactability is not checked here: a disabled control is
// still returned, and its Press refuses.
engine::Component* UiDrawList::PressTargetAt(float x, float y) const {
  const UiElement* hit = HitTest(x, y);
  if (!hit) return nullptr;
  for (engine::Object* o = hit->object; o; o = o->parent()) {
    if (auto* button = Live<engine::Button>(*o)) return button;
    if (auto* toggle = Live<engine::Toggle>(*o)) return toggle;
  }
  return nullptr;
}

}  // namespace engine
