/*
 * Works out where native ad slots lie on the screen and in which order they are drawn. Both
 * answers go through the outermost canvas above the slot: its scale factor turns canvas units into
 * pixels, and its sorting order ranks the slot among the others.
 */
#include "adplacement/NativeAdSlot.h"

#include <algorithm>
#include <vector>

#include "engine/Host.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace Vessa::AdFrame {

namespace {
engine::Canvas* RootCanvas(const engine::Object& object) {
  engine::Canvas* found = nullptr;
  // The walk does not stop at the first canvas, so of nested canvases the one nearest the root
  // wins; null means there is none.
  for (const engine::Object* o = &object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) found = canvas;
  return found;
}
}  // namespace

std::optional<engine::Rect> NativeAdSlot::ScreenPixels() const {
  auto* rect = object().GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = RootCanvas(object());
  if (!rect || !canvas) return std::nullopt;
  const engine::Rect r = rect->CanvasRect();
  const float f = canvas->ScaleFactor();
  // With a factor of 1.5, a slot 200 units wide at x = 40 becomes 300 pixels wide at x = 60.
  return engine::Rect{r.x * f, r.y * f, r.width * f, r.height * f};
}

engine::Object& NativeAdSlot::Owner() const {
  engine::Object* parent = object().parent();
  return parent ? *parent : object();
}

void NativeAdSlot::OnActivate() { cameUpOnFrame_ = engine::host().clock.frameCount(); }

std::vector<NativeAdSlot*> NativeAdSlot::InDrawOrder(const engine::World& world) {
  struct Entry {
    NativeAdSlot* slot;
    int order;
    size_t index;
  };
  std::vector<Entry> entries;
  world.VisitActiveComponents([&entries](engine::Component& c) {
    if (auto* slot = dynamic_cast<NativeAdSlot*>(&c)) {
      engine::Canvas* canvas = RootCanvas(slot->object());
      entries.push_back({slot, canvas ? canvas->EffectiveSortingOrder() : 0, entries.size()});
    }
    return false;
  });
  // The sort must be stable: slots with orders 5, 0, 5 come out as 0, 5, 5 with the two fives
  // still in visiting order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  std::vector<NativeAdSlot*> slots;
  slots.reserve(entries.size());
  for (const Entry& e : entries) slots.push_back(e.slot);
  return slots;
}

}  // namespace Vessa::AdFrame
