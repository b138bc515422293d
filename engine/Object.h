#pragma once
// Object: a scene object. It owns its components and its children; the World owns the roots.
// Objects are made by World::CreateObject or World::Instantiate and removed by World::Destroy,
// which takes effect at the end of the frame. Hold a Ref<Object> across frames, never a pointer.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class World;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  Handle handle() const { return handle_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Hidden from listings (the runner's screen dump) and never saved; both are plain flags here.
  bool hidden = false;
  bool dontSave = false;
  bool persistent() const;  // survives scene loads (set on its root by World::MarkPersistent)

  // Hierarchy. Children keep their order (sibling order, which is also drawing order).
  Object* parent() const { return parent_; }
  Object* root();
  size_t childCount() const { return children_.size(); }
  Object* child(size_t i) const { return children_[i].get(); }
  Object* FindChild(std::string_view name) const;  // direct child by name
  Object* Find(std::string_view path) const;       // "a/b/c" below this object
  std::string Path() const;                        // names from the root, joined by "/"
  void SetParent(Object* parent);                  // nullptr makes it a root of the current scene
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

  // Activity: its own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroying() const;  // Destroy was called on it or an ancestor this frame

  // Transform, local to the parent.
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};

  // Components. A component added to an active object is created and activated inside the call.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {  // first component of type T or derived from it
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentExact() const {
    for (auto& c : components_) {
      const Component& component = *c;  // typeid of a plain reference: no side effect to evaluate
      if (!c->destroying_ && typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Lifecycle;
  Object(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component);

  World* world_;
  Handle handle_{};
  std::string name_;
  std::string tag_ = "Untagged";
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool persistent_ = false;
  bool hooksOwed_ = false;  // in the open BuildScope's list of subtrees to bring up to date
  // Destroyed this pass: still in its list (and skipped by lookups) until the pass ends.
  bool removed_ = false;
  bool childRemoved_ = false;  // one of its children is; its list is swept when the pass ends
};

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& c : children_)
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& c : children_) c->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Ref<T>::get() const {
  void* p = HandleTable::Resolve(handle_);
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(static_cast<Component*>(p));
  else
    return static_cast<T*>(static_cast<Object*>(p));
}

}  // namespace engine
