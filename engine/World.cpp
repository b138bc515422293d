#include "engine/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

// ---------------------------------------------------------------- Object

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

// ---------------------------------------------------------------- Component

Component::~Component() { HandleTable::Release(handle_); }

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->world().RefreshActivation(*object_);
}

bool Component::isActiveAndEnabled() const { return active_; }

bool Component::IsDestroying() const { return destroying_ || object_->IsDestroying(); }

void Component::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }
void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> call) {
  world().Invoke(*this, name, delaySeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvoke(*this, name, false); }
void Component::CancelInvoke() { world().CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(*this, name); }

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an exception");
  }
}

// ---------------------------------------------------------------- World

World::World(FrameClock& clock) : clock_(clock) {
  // The batch of delayed calls due in one frame: room for more than a frame ever has, so that the
  // first frame with several due calls does not grow it.
  dueScratch_.reserve(16);
}

World::~World() {
  // Tear down without hooks into game code that may already be gone: roots in reverse order.
  // Routines still waiting (an HTTP request, say) own their coroutine frames: free them.
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  delayed_.clear();
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    while (!roots->empty()) roots->pop_back();
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  world_.PayOwedHooks();
}

void World::OweHooks(Object& object) {
  if (object.hooksOwed_) return;
  object.hooksOwed_ = true;
  hooksOwed_.emplace_back(&object);
}

namespace {

// An object's place in hierarchy order: its root list (scene roots first), the root's index
// there, then the sibling index at every level down to the object.
std::vector<size_t> HierarchyKey(const Object& object, size_t rootPosition) {
  std::vector<size_t> key;
  for (const Object* o = &object; o->parent(); o = o->parent()) key.push_back(static_cast<size_t>(o->GetSiblingIndex()));
  key.push_back(rootPosition);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void World::PayOwedHooks() {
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

Object* World::CreateObject(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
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

Object* World::Instantiate(const Template& tmpl, Object* parent) {
  Object* root = nullptr;
  {
    BuildScope scope(*this);
    root = tmpl.Build(*this);
    if (root && parent) root->SetParent(parent);
  }
  return root;
}

void World::Attach(Object& object, std::unique_ptr<Component> component) {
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

bool World::ShouldBeActive(const Component& c) const {
  return c.enabled_ && !c.destroying_ && c.object_->activeInHierarchy() && !c.object_->IsDestroying();
}

void World::CallHook(Component& c, void (Component::*hook)(), const char* what) {
  // No exception crosses the frame loop: a failing hook is logged and the frame goes on.
  try {
    (c.*hook)();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " of " + c.object_->name() + " failed: " + e.what());
  }
}

void World::Activate(Component& c) {
  c.active_ = true;
  c.updateIndex_ = static_cast<int32_t>(updateList_.size());
  updateList_.push_back(&c);
  CallHook(c, &Component::OnActivate, "OnActivate");
}

void World::Deactivate(Component& c) {
  c.active_ = false;
  if (c.updateIndex_ >= 0) {
    updateList_[c.updateIndex_] = nullptr;
    updateListDirty_ = true;
    c.updateIndex_ = -1;
  }
  if (!c.object_->activeInHierarchy() || c.destroying_ || c.object_->IsDestroying()) StopRoutines(c);
  CallHook(c, &Component::OnDeactivate, "OnDeactivate");
}

void World::CollectComponents(Object& object, std::vector<Ref<Component>>& out) const {
  for (auto& c : object.components_) out.emplace_back(c.get());
  for (auto& child : object.children_) CollectComponents(*child, out);
}

void World::RefreshActivation(Object& subtree) {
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

std::vector<std::unique_ptr<Object>>& World::RootListOf(const Object& root) {
  return root.persistent_ ? persistentRoots_ : sceneRoots_;
}

void World::Reparent(Object& object, Object* newParent) {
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

void World::MarkPersistent(Object* object) {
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

void World::Destroy(Object* object) {
  if (!object || object->destroying_) return;
  object->destroying_ = true;
  TreeChanged();
  pendingObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  pendingComponents_.emplace_back(component);
}

void World::DestroyComponentNow(Component& c) {
  if (c.active_) Deactivate(c);
  StopRoutines(c);
  CancelInvoke(c, {}, true);
  if (c.created_) {
    c.created_ = false;
    CallHook(c, &Component::OnDestroy, "OnDestroy");
  }
}

void World::DestroyNow(Object& object) {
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

void World::ReleaseHandles(Object& subtree) {
  HandleTable::Release(subtree.handle_);
  for (auto& c : subtree.components_) HandleTable::Release(c->handle_);
  for (auto& child : subtree.children_) ReleaseHandles(*child);
}

void World::SweepRemoved() {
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

void World::FlushDestroyed() {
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
  if (std::any_of(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }))
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }),
                    routines_.end());
  if (std::any_of(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }))
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                   delayed_.end());
}

// ---------------------------------------------------------------- search

Object* World::FindObject(std::string_view name) const {
  Object* found = nullptr;
  std::function<bool(Object&)> walk = [&](Object& o) {
    if (!o.activeSelf_ || o.IsDestroying()) return false;
    if (o.name_ == name) {
      found = &o;
      return true;
    }
    for (auto& c : o.children_)
      if (walk(*c)) return true;
    return false;
  };
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    for (auto& r : *roots)
      if (walk(*r)) return found;
  return nullptr;
}

Object* World::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    for (auto& r : *roots)
      if (r->name_ == first && !r->IsDestroying()) {
        if (slash == std::string_view::npos) return r.get();
        if (Object* o = r->Find(path.substr(slash + 1))) return o;
      }
  return nullptr;
}

void World::VisitObjects(const std::function<void(Object&)>& visit) const {
  std::function<void(Object&)> walk = [&](Object& o) {
    visit(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    for (size_t i = 0; i < roots->size(); ++i) walk(*(*roots)[i]);
}

void World::VisitActiveComponents(const std::function<bool(Component&)>& visit) const {
  struct Walker {
    const std::function<bool(Component&)>& visit;
    bool Walk(Object& o) const {
      if (!o.activeSelf_ || o.destroying_) return false;
      for (auto& c : o.components_)
        if (c->enabled_ && !c->destroying_ && visit(*c)) return true;
      for (auto& child : o.children_)
        if (Walk(*child)) return true;
      return false;
    }
  } walker{visit};
  for (auto* roots : {&sceneRoots_, &persistentRoots_})
    for (auto& r : *roots)
      if (walker.Walk(*r)) return;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int index, std::string name, SceneBuilder build) {
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const SceneDef& s) { return s.index == index; }),
                scenes_.end());
  scenes_.push_back(SceneDef{index, std::move(name), std::move(build)});
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->index = index;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneDef& s) { return s.index == index; });
  if (it == scenes_.end()) {
    Log::Error("Scene " + std::to_string(index) + " is not in the scene list");
    return load;
  }
  pendingLoads_.emplace_back(index, load);
  return load;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneDef& s) { return s.name == name; });
  if (it == scenes_.end()) {
    Log::Error("Scene '" + std::string(name) + "' is not in the scene list");
    auto load = std::make_shared<SceneLoad>();
    return load;
  }
  return LoadSceneAsync(it->index);
}

std::string_view World::currentSceneName() const {
  for (auto& s : scenes_)
    if (s.index == currentScene_) return s.name;
  return {};
}

void World::ProcessSceneLoads() {
  if (pendingLoads_.empty()) return;
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& [index, load] : loads) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [index = index](const SceneDef& s) { return s.index == index; });
    if (it == scenes_.end()) continue;
    LoadSceneNow(*it);
    load->done = true;
  }
}

void World::LoadSceneNow(const SceneDef& scene) {
  // The new scene replaces the current one: everything not persistent goes first.
  for (auto& root : sceneRoots_) Destroy(root.get());
  FlushDestroyed();
  currentScene_ = scene.index;
  {
    BuildScope scope(*this);
    scene.build(*this);
  }
  if (onSceneLoaded) onSceneLoaded(scene.index, scene.name);
}

// ---------------------------------------------------------------- frame phases

void World::RunUpdates() {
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

void World::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!owner.object_->activeInHierarchy() || owner.IsDestroying()) {
    Log::Error("Routine not started: the object " + owner.object_->name() + " is inactive");
    h.destroy();
    return;
  }
  const uint64_t serial = routineSerial_++;
  routines_.push_back(RoutineSlot{h, Ref<Component>(&owner), serial});
  if (owner.routineCount_++ == 0) owner.firstRoutineSerial_ = serial;
  ResumeRoutine(routines_.back());
}

void World::ResumeRoutine(RoutineSlot& slot) {
  // The slot may move while the routine runs (a routine can start others): work by index.
  size_t index = static_cast<size_t>(&slot - routines_.data());
  Routine::Handle h = slot.handle;
  h.promise().wait = WaitState{};
  routines_[index].running = true;
  h.resume();
  RoutineSlot& after = routines_[index];
  after.running = false;
  // Anchor the new wait on this world's clock.
  WaitState& wait = h.promise().wait;
  switch (wait.kind) {
    case WaitState::Kind::Frame: wait.frame = clock_.frameCount(); break;
    case WaitState::Kind::GameTime: wait.until = clock_.timeTicks() + wait.ticks; break;
    case WaitState::Kind::Realtime: wait.until = clock_.unscaledTicks() + wait.ticks; break;
    default: break;
  }
  if (h.done() || after.stopped) FreeRoutine(after);
}

bool World::RoutineReady(const WaitState& wait) const {
  switch (wait.kind) {
    case WaitState::Kind::None: return true;
    case WaitState::Kind::Frame: return clock_.frameCount() > wait.frame;
    case WaitState::Kind::GameTime: return clock_.timeTicks() >= wait.until;
    case WaitState::Kind::Realtime: return clock_.unscaledTicks() >= wait.until;
    case WaitState::Kind::Condition: return !wait.condition || wait.condition();
    case WaitState::Kind::Object: return !wait.waitable || wait.waitable->IsDone();
  }
  return true;
}

void World::RunRoutines() {
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineSlot& slot = routines_[i];
    if (!slot.handle || slot.stopped) continue;
    if (!slot.owner) {
      slot.stopped = true;
      continue;
    }
    bool ready = false;
    try {
      ready = RoutineReady(slot.handle.promise().wait);
    } catch (const std::exception& e) {
      Log::Error(std::string("routine wait condition failed: ") + e.what());
      slot.stopped = true;
      continue;
    }
    if (ready) ResumeRoutine(routines_[i]);
  }
  for (auto& slot : routines_)
    if (slot.handle && slot.stopped && !slot.running) FreeRoutine(slot);
}

void World::FreeRoutine(RoutineSlot& slot) {
  if (!slot.handle) return;
  slot.handle.destroy();
  slot.handle = nullptr;
  if (Component* owner = slot.owner.get()) --owner->routineCount_;
}

void World::StopRoutines(Component& owner) {
  int32_t left = owner.routineCount_;
  if (left == 0) return;
  auto from = std::lower_bound(routines_.begin(), routines_.end(), owner.firstRoutineSerial_,
                               [](const RoutineSlot& slot, uint64_t serial) { return slot.serial < serial; });
  for (size_t i = static_cast<size_t>(from - routines_.begin()); i < routines_.size() && left > 0; ++i) {
    RoutineSlot& slot = routines_[i];
    if (!slot.handle || slot.owner.handle() != owner.handle_) continue;
    --left;
    slot.stopped = true;
    if (!slot.running) FreeRoutine(slot);
  }
}

void World::Invoke(Component& owner, std::string_view name, float delay, std::function<void()> call) {
  delayed_.push_back(DelayedCall{Ref<Component>(&owner), std::string(name), clock_.timeTicks() + FrameClock::ToTicks(delay), delayedOrder_++,
                                 std::move(call)});
  if (owner.delayedCallCount_++ == 0) owner.firstDelayedCallSerial_ = delayed_.back().order;
}

void World::ReleaseDelayedCall(DelayedCall& call) {
  call.cancelled = true;
  if (Component* owner = call.owner.get()) --owner->delayedCallCount_;
}

size_t World::FirstDelayedCallOf(const Component& owner) const {
  auto from = std::lower_bound(delayed_.begin(), delayed_.end(), owner.firstDelayedCallSerial_,
                               [](const DelayedCall& d, uint64_t order) { return d.order < order; });
  return static_cast<size_t>(from - delayed_.begin());
}

void World::CancelInvoke(Component& owner, std::string_view name, bool all) {
  int32_t left = owner.delayedCallCount_;
  if (left == 0) return;
  auto cancel = [&](std::vector<DelayedCall>& calls, size_t from) {
    for (size_t i = from; i < calls.size() && left > 0; ++i) {
      DelayedCall& d = calls[i];
      if (d.cancelled || d.owner.handle() != owner.handle_) continue;
      --left;
      if (all || d.name == name) ReleaseDelayedCall(d);
    }
  };
  if (runningBatch_) cancel(*runningBatch_, 0);  // due this frame but not yet run
  cancel(delayed_, FirstDelayedCallOf(owner));
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
  int32_t left = owner.delayedCallCount_;
  for (size_t i = left > 0 ? FirstDelayedCallOf(owner) : delayed_.size(); i < delayed_.size() && left > 0; ++i) {
    const DelayedCall& d = delayed_[i];
    if (d.cancelled || d.owner.handle() != owner.handle_) continue;
    if (d.name == name) return true;
    --left;
  }
  return false;
}

void World::RunDelayedCalls() {
  const int64_t now = clock_.timeTicks();
  if (std::none_of(delayed_.begin(), delayed_.end(),
                   [now](const DelayedCall& d) { return !d.cancelled && d.due <= now; }))
    return;
  // Take the due calls out first (in due order): a call may schedule or cancel others.
  dueScratch_.clear();
  for (auto& d : delayed_)
    if (!d.cancelled && d.due <= now) {
      dueScratch_.push_back(std::move(d));
      d.cancelled = true;
    }
  std::sort(dueScratch_.begin(), dueScratch_.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  std::vector<DelayedCall> due = std::move(dueScratch_);
  dueScratch_.clear();
  runningBatch_ = &due;
  for (auto& d : due) {
    if (d.cancelled) continue;
    ReleaseDelayedCall(d);  // before it runs: the call no longer counts as pending
    if (!d.owner || d.owner->IsDestroying() || !d.call) continue;
    try {
      d.call();
    } catch (const std::exception& e) {
      Log::Error("delayed call " + d.name + " failed: " + e.what());
    }
  }
  runningBatch_ = nullptr;
  due.clear();
  dueScratch_ = std::move(due);
}

bool World::SendMessage(std::string_view objectName, std::string_view operation, const std::string& argument) {
  // Replies come to the same receiver again and again: its lookup holds until the tree changes.
  Object* target = messageTarget_.object.get();
  if (messageTarget_.treeVersion != treeVersion_ || !target || messageTarget_.name != objectName) {
    target = FindObject(objectName);
    messageTarget_.name.assign(objectName);
    messageTarget_.object = Ref<Object>(target);
    messageTarget_.treeVersion = treeVersion_;
  }
  if (!target) {
    Log::Warning("SendMessage: no active object named " + std::string(objectName));
    return false;
  }
  Ref<Object> ref(target);
  for (size_t i = 0; ref && i < target->components_.size(); ++i) {
    Component* c = target->components_[i].get();
    if (!c->active_) continue;
    try {
      if (c->OnMessage(operation, argument)) return true;
    } catch (const std::exception& e) {
      Log::Error(std::string(operation) + " failed: " + e.what());
      return true;
    }
  }
  Log::Warning("SendMessage: " + std::string(objectName) + " has no operation " + std::string(operation));
  return false;
}


}  // namespace engine
