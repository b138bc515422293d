#pragma once
// SceneQuery: how the runner finds scene objects by name and lists the visible UI. Stateless;
// called by the runner's click, expect and screen verbs, between frames. The pointers it returns
// are valid until the next frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class World;
}  // namespace engine

class SceneQuery {
 public:
  // True when path is name, or ends with "/" followed by name.
  static bool PathEndsWith(std::string_view path, std::string_view name);
  // Objects active in the hierarchy (and not being destroyed) whose path ends with name, in
  // hierarchy order.
  static std::vector<engine::Object*> FindActive(const engine::World& world, std::string_view name);

  // A rectangle on the screen in pixels from the top-left corner, as a script's tap and touch
  // verbs (and a screenshot) count them.
  struct ScreenRect {
    double x = 0, y = 0, width = 0, height = 0;  // to a tenth of a pixel
  };
  struct VisibleElement {
    std::string path;
    std::optional<std::string> text;  // the Text component's text, if the object has one
    ScreenRect rect;                  // where its layout rectangle lies, scaled by its canvas
  };
  // UI objects (with a RectTransform) that are active in the hierarchy and not hidden (nor under
  // a hidden object), in hierarchy order: scene roots, then persistent roots.
  static std::vector<VisibleElement> VisibleUi(const engine::World& world);
};
