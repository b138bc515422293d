#pragma once
// Small lookups and switches the start pages share: elements found under a page by name or path
// (an absent parent or element reads as nullptr), showing and hiding through possibly empty
// references, the age-icon switch and button wiring. Stateless.
#include <functional>
#include <string_view>

#include "ads/AdConfigEnums.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace startpage {

inline engine::Object* Find(const engine::Object* parent, std::string_view path) {
  return parent ? parent->Find(path) : nullptr;
}
inline engine::Object* ChildAt(const engine::Object* parent, size_t index) {
  return parent && index < parent->childCount() ? parent->child(index) : nullptr;
}
inline engine::Button* ButtonAt(const engine::Object* parent, std::string_view path) {
  engine::Object* object = Find(parent, path);
  return object ? object->GetComponent<engine::Button>() : nullptr;
}
inline engine::Text* TextAt(const engine::Object* parent, std::string_view path) {
  engine::Object* object = Find(parent, path);
  return object ? object->GetComponent<engine::Text>() : nullptr;
}

template <class T>
engine::Object* ObjectOf(const engine::Ref<T>& ref) {
  T* thing = ref.get();
  return thing ? &thing->object() : nullptr;
}
inline void SetShown(engine::Object* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Hides the three icons, then shows the one of `age`; a value outside the enumeration shows none.
inline void ShowAgeIcon(Vessa::AdFrame::Age age, engine::Object* age8, engine::Object* age12, engine::Object* age16) {
  SetShown(age8, false);
  SetShown(age12, false);
  SetShown(age16, false);
  switch (age) {
    case Vessa::AdFrame::Age::Age_16: SetShown(age16, true); break;
    case Vessa::AdFrame::Age::Age_12: SetShown(age12, true); break;
    case Vessa::AdFrame::Age::Age_8: SetShown(age8, true); break;
  }
}

inline void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.get()) b->AddListener(std::move(action));
}

}  // namespace startpage
