#pragma once
// SceneProbe: what a test asks of the scene by path — the object, whether it is shown, its text,
// pressing its button. Paths start at a root of the current scene or a persistent root.
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace testing_support {

class SceneProbe {
 public:
  explicit SceneProbe(const engine::World& world) : world_(world) {}

  engine::Object* Find(std::string_view path) const { return world_.FindByPath(path); }
  bool Shown(std::string_view path) const {
    engine::Object* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string TextAt(std::string_view path) const {
    engine::Object* o = Find(path);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  static bool Press(engine::Object* o) {
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->Press();
  }
  bool Press(std::string_view path) const { return Press(Find(path)); }

 private:
  const engine::World& world_;
};

}  // namespace testing_support
