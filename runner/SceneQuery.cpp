/*
 * Looks up scene objects by the end of their path and lists the visible UI with its place on the
 * screen. The lookup tests each object the world visits, while the listing descends from the roots
 * and skips whole branches.
 */
#include "runner/SceneQuery.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

bool Live(const engine::Object& o) { return o.activeInHierarchy() && !o.IsDestroying(); }

double Tenths(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

// The layout rectangle in screen pixels, as the player draws it: canvas units times the scale
// of the canvas above, the y axis turned to run down from the top.
SceneQuery::ScreenRect ScreenRectOf(const engine::RectTransform& rect) {
  // The nearest canvas counts, starting at the object itself; with none above, the scale stays 1.
  float scale = 1;
  for (const engine::Object* p = &rect.object(); p; p = p->parent())
    if (auto* canvas = p->GetComponent<engine::Canvas>()) {
      scale = canvas->ScaleFactor();
      break;
    }
  const engine::Rect r = rect.CanvasRect();
  // On a screen 1080 high with scale 2, y 100 and height 50 give 1080 - 150 * 2 = 780.
  const float top = static_cast<float>(engine::Screen::height) - (r.y + r.height) * scale;
  return {Tenths(r.x * scale), Tenths(top), Tenths(r.width * scale), Tenths(r.height * scale)};
}

void CollectVisible(const engine::Object& o, std::vector<SceneQuery::VisibleElement>& out) {
  // Returning here drops the children too, so activeSelf is enough: the ancestors have already
  // passed.
  if (!o.activeSelf() || o.hidden || o.IsDestroying()) return;
  if (auto* rect = o.GetComponent<engine::RectTransform>()) {
    SceneQuery::VisibleElement element{o.Path(), std::nullopt, ScreenRectOf(*rect)};
    if (auto* text = o.GetComponent<engine::Text>()) element.text = text->text();
    out.push_back(std::move(element));
  }
  // Runs for objects without a RectTransform as well, so UI below a plain object is still found.
  for (size_t i = 0; i < o.childCount(); ++i) CollectVisible(*o.child(i), out);
}

}  // namespace

bool SceneQuery::PathEndsWith(std::string_view path, std::string_view name) {
  if (name.empty() || !path.ends_with(name)) return false;
  // "Menu/OkBtn" matches "OkBtn" but "Menu/BigOkBtn" does not. Testing equal sizes first keeps the
  // index from wrapping below zero.
  return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

std::vector<engine::Object*> SceneQuery::FindActive(const engine::World& world, std::string_view name) {
  std::vector<engine::Object*> out;
  world.VisitObjects([&](engine::Object& o) {
    if (Live(o) && PathEndsWith(o.Path(), name)) out.push_back(&o);
  });
  return out;
}

std::vector<SceneQuery::VisibleElement> SceneQuery::VisibleUi(const engine::World& world) {
  std::vector<VisibleElement> out;
  for (auto* roots : {&world.sceneRoots(), &world.persistentRoots()})
    for (auto& root : *roots) CollectVisible(*root, out);
  return out;
}
