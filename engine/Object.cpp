/*
 * Answers questions about an object's place in the scene tree and passes changes on to the World.
 * Persistence, activity and destruction are worked out by walking parent_ links at each call, so
 * nothing cached here can go stale. Renaming, activation and reordering also call the World's
 * TreeChanged, while reparenting and attaching components are left wholly to the World.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  handle_ = HandleTable::Acquire(this);
}

Object::~Object() { HandleTable::Release(handle_); }

bool Object::persistent() const {
  const Object* r = this;
  while (r->parent_) r = r->parent_;
  return r->persistent_;
}

Object* Object::root() {
  Object* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

bool Object::IsDestroying() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroying_) return true;
  return false;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->TreeChanged();
  world_->RefreshActivation(*this);
}

void Object::SetName(std::string name) {
  name_ = std::move(name);
  world_->TreeChanged();
}

Object* Object::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name && !c->removed_) return c.get();
  return nullptr;
}

// Takes one path part per turn: "a/b" finds child "a", then "b" below it. An empty path gives this
// object, and the first part without a match ends the walk with nullptr.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    at = at->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(at);
}

std::string Object::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void Object::SetParent(Object* parent) { world_->Reparent(*this, parent); }

int Object::GetSiblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

// The index is the final position, clamped to the list. With A B C D, moving A to 2 first leaves B
// C D, then inserts at 2 for B C A D. After the erase the largest index equals the list's size,
// which insert accepts as the end.
void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  world_->TreeChanged();
  auto moving = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + index, std::move(moving));
}

void Object::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

void Object::Attach(std::unique_ptr<Component> component) { world_->Attach(*this, std::move(component)); }

}  // namespace engine
