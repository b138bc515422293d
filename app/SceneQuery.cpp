/*
 * Looks up live objects by the tail of their path and lists the UI elements on show, for the
 * script commands. The pointers handed out are not owning and hold only while the objects exist.
 */
#include "app/SceneQuery.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

bool Live(const engine::Object& o) { return o.activeInHierarchy() && !o.IsDestroying(); }

// An inactive, hidden or dying object ends the descent, which drops its whole subtree; that is why
// activeSelf is enough here.
void CollectVisible(const engine::Object& o, std::vector<SceneQuery::VisibleElement>& out) {
  if (!o.activeSelf() || o.hidden || o.IsDestroying()) return;
  if (o.GetComponent<engine::RectTransform>()) {
    SceneQuery::VisibleElement element{o.Path(), std::nullopt};
    if (auto* text = o.GetComponent<engine::Text>()) element.text = text->text();
    out.push_back(std::move(element));
  }
  for (size_t i = 0; i < o.childCount(); ++i) CollectVisible(*o.child(i), out);
}

}  // namespace

bool SceneQuery::PathEndsWith(std::string_view path, std::string_view name) {
  if (name.empty() || !path.ends_with(name)) return false;
  // The match must begin at a path step: "Menu/Play" matches "Canvas/Menu/Play", but "lay" does
  // not, as the character before it is not '/'.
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
