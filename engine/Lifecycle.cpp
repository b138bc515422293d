#include "engine/Lifecycle.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/DelayedCalls.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/RoutineRunner.h"

namespace engine {

Lifecycle::Lifecycle(World& world, RoutineRunner& routines, DelayedCalls& delayedCalls)
    : world_(world), routines_(routines), delayedCalls_(delayedCalls) {}

void Lifecycle::CloseScope() {
  if (--buildDepth_ > 0) return;
  PayOwedHooks();
}

void Lifecycle::DropRoots() {
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    while (!roots->empty()) roots->pop_back();
}

void Lifecycle::OweHooks(Object& object) {
  if (object.hooksOwed_) return;
  object.hooksOwed_ = true;
  hooksOwed_.emplace_back(&object);
}

namespace {

// An object's place in hierarchy order: its root list (scene roots first), the root's index
// there, then the sibling index at every level down to the object.
std::vector<size_t> HierarchyKey(const Object& object, size_t rootPosition) {
  std::vector<size_t> key;
  for (const Object* o = &object; o->parent(); o = o->parent())
    key.push_back(static_cast<size_t>(o->GetSiblingIndex()));
  key.push_back(rootPosition);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void Lifecycle::PayOwedHooks() {
  // Only the subtrees a scope deferred hooks for are brought up to date, each from its topmost
  // owing object: the cost follows what was built, not the size of the world. Hooks run here may
  // open scopes of their own, so the list is taken out first.
  ScratchLists<Ref<Object>>::Lease lease(scratchObjects_);
  std::vector<Ref<Object>>& tops = lease.list();
  tops.swap(hooksOwed_);
  size_t kept = 0;
  for (Ref<Object>& ref : tops) {
    Object* o = ref.get();
    if (!o) continue;
    bool covered = false;
    for (const Object* p = o->parent_; p && !covered; p = p->parent_) covered = p->hooksOwed_;
    // Clearing a covered object's mark at once is sound: its topmost marked ancestor keeps its own.
    if (covered)
      o->hooksOwed_ = false;
    else
      tops[kept++] = ref;
  }
  tops.resize(kept);
  for (Ref<Object>& ref : tops) ref->hooksOwed_ = false;
  if (tops.size() > 1) {
    // Several subtrees (a scene): hooks run in hierarchy order, as one walk of the world would.
    std::unordered_map<const Object*, size_t> rootPosition;
    size_t position = 0;
    for (auto* list : {&sceneRoots_, &persistentRoots_})
      for (auto& r : *list) rootPosition.emplace(r.get(), position++);
    std::vector<std::pair<std::vector<size_t>, Ref<Object>>> ordered;
    ordered.reserve(tops.size());
    for (Ref<Object>& ref : tops) ordered.emplace_back(HierarchyKey(*ref.get(), rootPosition[ref->root()]), ref);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < ordered.size(); ++i) tops[i] = ordered[i].second;
  }
  for (Ref<Object>& ref : tops)
    if (Object* o = ref.get()) RefreshActivation(*o);
}

Object* Lifecycle::CreateObject(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(world_, std::move(name)));
  Object* object = owned.get();
  TreeChanged();
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    sceneRoots_.push_back(std::move(owned));
  }
  return object;
}

void Lifecycle::Attach(Object& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = &object;
  c->handle_ = HandleTable::Acquire(c);
  object.components_.push_back(std::move(component));
  if (buildDepth_ > 0) {
    OweHooks(object);
    return;
  }
  if (ShouldBeActive(*c)) {
    Ref<Component> ref(c);
    if (!c->created_) {
      c->created_ = true;
      CallHook(*c, &Component::OnCreate, "OnCreate");
    }
    if (ref && ShouldBeActive(*c) && !c->active_) Activate(*c);
  }
}

bool Lifecycle::ShouldBeActive(const Component& c) const {
  return c.enabled_ && !c.destroying_ && c.object_->activeInHierarchy() && !c.object_->IsDestroying();
}

void Lifecycle::CallHook(Component& c, void (Component::*hook)(), const char* what) {
  // No exception crosses the frame loop: a failing hook is logged and the frame goes on.
  try {
    (c.*hook)();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of " + c.object_->name() + " failed: " + e.what());
  }
}

void Lifecycle::Activate(Component& c) {
  c.active_ = true;
  c.updateIndex_ = static_cast<int32_t>(updateList_.size());
  updateList_.push_back(&c);
  CallHook(c, &Component::OnActivate, "OnActivate");
}

void Lifecycle::Deactivate(Component& c) {
  c.active_ = false;
  if (c.updateIndex_ >= 0) {
    updateList_[c.updateIndex_] = nullptr;
    updateListDirty_ = true;
    c.updateIndex_ = -1;
  }
  if (!c.object_->activeInHierarchy() || c.destroying_ || c.object_->IsDestroying()) routines_.Stop(c);
  CallHook(c, &Component::OnDeactivate, "OnDeactivate");
}

void Lifecycle::CollectComponents(Object& object, std::vector<Ref<Component>>& out) const {
  for (auto& c : object.components_) out.emplace_back(c.get());
  for (auto& child : object.children_) CollectComponents(*child, out);
}

void Lifecycle::RefreshActivation(Object& subtree) {
  if (buildDepth_ > 0) {
    OweHooks(subtree);
    return;
  }
  Ref<Object> subtreeRef(&subtree);
  ScratchLists<Ref<Component>>::Lease lease(scratchComponents_);
  std::vector<Ref<Component>>& components = lease.list();
  CollectComponents(subtree, components);
  // Children-first for deactivation, parent-first for creation and activation; every step
  // re-reads the live state, since a hook may change activity or destroy things.
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (Component* c = it->get())
      if (c->active_ && !ShouldBeActive(*c)) Deactivate(*c);
  for (auto& ref : components) {
    Component* c = ref.get();
    if (!c || !ShouldBeActive(*c)) continue;
    if (!c->created_) {
      c->created_ = true;
      CallHook(*c, &Component::OnCreate, "OnCreate");
    }
    c = ref.get();
    if (c && ShouldBeActive(*c) && !c->active_) Activate(*c);
  }
}

std::vector<std::unique_ptr<Object>>& Lifecycle::RootListOf(const Object& root) {
  return root.persistent_ ? persistentRoots_ : sceneRoots_;
}

void Lifecycle::Reparent(Object& object, Object* newParent) {
  if (object.parent_ == newParent) return;
  for (Object* p = newParent; p; p = p->parent_)
    if (p == &object) {
      Log::Error("SetParent: an object cannot become a child of its own descendant");
      return;
    }
  TreeChanged();
  std::unique_ptr<Object> owned;
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    owned = std::move(*it);
    siblings.erase(it);
  } else {
    auto& roots = RootListOf(object);
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& c) { return c.get() == &object; });
    owned = std::move(*it);
    roots.erase(it);
    object.persistent_ = false;
  }
  object.parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(std::move(owned));
  else
    sceneRoots_.push_back(std::move(owned));
  RefreshActivation(object);
}

void Lifecycle::MarkPersistent(Object* object) {
  if (!object) return;
  Object* root = object->root();
  if (root->persistent_) return;
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& c) { return c.get() == root; });
  if (it == sceneRoots_.end()) return;
  TreeChanged();
  root->persistent_ = true;
  persistentRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
}

void Lifecycle::Destroy(Object* object) {
  if (!object || object->destroying_) return;
  object->destroying_ = true;
  TreeChanged();
  pendingObjects_.emplace_back(object);
}

void Lifecycle::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  pendingComponents_.emplace_back(component);
}

void Lifecycle::DestroyComponentNow(Component& c) {
  if (c.active_) Deactivate(c);
  routines_.Stop(c);
  delayedCalls_.CancelInvoke(c, {}, true);
  if (c.created_) {
    c.created_ = false;
    CallHook(c, &Component::OnDestroy, "OnDestroy");
  }
}

void Lifecycle::DestroyNow(Object& object) {
  Ref<Object> ref(&object);
  ScratchLists<Ref<Component>>::Lease lease(scratchComponents_);
  std::vector<Ref<Component>>& components = lease.list();
  CollectComponents(object, components);
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (Component* c = it->get()) {
      c->destroying_ = true;
      if (c->active_) Deactivate(*c);
    }
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (Component* c = it->get()) DestroyComponentNow(*c);
  if (!ref) return;
  TreeChanged();
  // Every Ref to it, its children and their components reads empty from here on; the objects
  // themselves leave their list, and are deleted, when the pass ends.
  ReleaseHandles(object);
  object.removed_ = true;
  if (Object* parent = object.parent_) {
    if (!parent->childRemoved_) {
      parent->childRemoved_ = true;
      parentsToSweep_.push_back(parent);
    }
  } else {
    (object.persistent_ ? sweepPersistentRoots_ : sweepSceneRoots_) = true;
  }
}

void Lifecycle::ReleaseHandles(Object& subtree) {
  HandleTable::Release(subtree.handle_);
  for (auto& c : subtree.components_) HandleTable::Release(c->handle_);
  for (auto& child : subtree.children_) ReleaseHandles(*child);
}

void Lifecycle::SweepRemoved() {
  // Removed objects go to one list first, and are deleted only after every list is swept: a
  // removed parent's own list of children may still be waiting for its sweep.
  auto sweep = [this](std::vector<std::unique_ptr<Object>>& list) {
    bool any = false;
    for (auto& o : list)
      if (o->removed_) {
        sweptObjects_.push_back(std::move(o));
        any = true;
      }
    if (any) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  };
  for (Object* parent : parentsToSweep_) {
    parent->childRemoved_ = false;
    sweep(parent->children_);
  }
  parentsToSweep_.clear();
  if (sweepSceneRoots_) sweep(sceneRoots_);
  if (sweepPersistentRoots_) sweep(persistentRoots_);
  sweepSceneRoots_ = sweepPersistentRoots_ = false;
  sweptObjects_.clear();  // children and components are deleted with their objects
}

void Lifecycle::FlushDestroyed() {
  // Hooks may destroy more; loop until nothing is pending. The pending lists trade places with
  // kept ones, so neither loses its storage.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    ScratchLists<Ref<Component>>::Lease componentLease(scratchComponents_);
    std::vector<Ref<Component>>& components = componentLease.list();
    components.swap(pendingComponents_);
    for (auto& ref : components)
      if (Component* c = ref.get()) {
        DestroyComponentNow(*c);
        auto& list = c->object_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
      }
    ScratchLists<Ref<Object>>::Lease objectLease(scratchObjects_);
    std::vector<Ref<Object>>& objects = objectLease.list();
    objects.swap(pendingObjects_);
    for (auto& ref : objects)
      if (Object* o = ref.get()) DestroyNow(*o);
    SweepRemoved();
  }
  if (updateListDirty_) {
    size_t out = 0;
    for (size_t i = 0; i < updateList_.size(); ++i)
      if (Component* c = updateList_[i]) {
        c->updateIndex_ = static_cast<int32_t>(out);
        updateList_[out++] = c;
      }
    updateList_.resize(out);
    updateListDirty_ = false;
  }
}

void Lifecycle::RunUpdates() {
  // Components activated during this phase wait for the next frame.
  const size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (!c || c->started_ || !c->active_) continue;
    c->started_ = true;
    CallHook(*c, &Component::OnFirstFrame, "OnFirstFrame");
  }
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (!c || !c->started_ || !c->active_) continue;
    CallHook(*c, &Component::OnFrame, "OnFrame");
    if (c->noFrameWork_) {  // leaves the list until it is activated again
      updateList_[i] = nullptr;
      c->updateIndex_ = -1;
      updateListDirty_ = true;
    }
  }
}

}  // namespace engine
