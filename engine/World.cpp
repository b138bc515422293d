/*
 * Passes a World's calls on to the lifecycle, routines and delayed calls it holds, and does the
 * searching, scene switching and message delivery itself. Searches take the current scene's roots
 * first, then the persistent ones. A requested scene load only queues; ProcessSceneLoads later
 * destroys the old scene, flushes it and builds the new one. Message delivery keeps its last
 * receiver and relies on the tree version to tell when that lookup is out of date.
 */
#include "engine/World.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/WorldInternals.h"

namespace engine {

namespace {

// The root lists in search order: the current scene's, then the persistent ones.
std::array<const std::vector<std::unique_ptr<Object>>*, 2> RootLists(const Lifecycle& lifecycle) {
  return {&lifecycle.sceneRoots(), &lifecycle.persistentRoots()};
}

}  // namespace

World::World(FrameClock& clock) : clock_(clock), in_(std::make_unique<Internals>(*this, clock)) {}

World::~World() {
  // Tear down without hooks into game code that may already be gone. Routines still waiting (an
  // HTTP request, say) own their coroutine frames: they are freed first, then the delayed calls,
  // then the objects.
  in_->routines.Clear();
  in_->delayedCalls.Clear();
  in_->lifecycle.DropRoots();
}

World::BuildScope::BuildScope(World& world) : world_(world) { world_.in_->lifecycle.OpenScope(); }

World::BuildScope::~BuildScope() { world_.in_->lifecycle.CloseScope(); }

Object* World::CreateObject(std::string name, Object* parent) {
  return in_->lifecycle.CreateObject(std::move(name), parent);
}

Object* World::Instantiate(const Template& tmpl, Object* parent) {
  Object* root = nullptr;
  {
    // The parent is set while the scope is open, so the copy's hooks run with it in place. The
    // block closes the scope before the return; under an outer scope the hooks wait for that one.
    BuildScope scope(*this);
    root = tmpl.Build(*this);
    if (root && parent) root->SetParent(parent);
  }
  return root;
}

void World::Destroy(Object* object) { in_->lifecycle.Destroy(object); }
void World::Destroy(Component* component) { in_->lifecycle.Destroy(component); }
void World::MarkPersistent(Object* object) { in_->lifecycle.MarkPersistent(object); }

void World::Attach(Object& object, std::unique_ptr<Component> component) {
  in_->lifecycle.Attach(object, std::move(component));
}
void World::RefreshActivation(Object& subtree) { in_->lifecycle.RefreshActivation(subtree); }
void World::Reparent(Object& object, Object* newParent) { in_->lifecycle.Reparent(object, newParent); }
void World::TreeChanged() { in_->lifecycle.TreeChanged(); }

void World::StartRoutine(Component& owner, Routine routine) { in_->routines.Start(owner, std::move(routine)); }
void World::StopRoutines(Component& owner) { in_->routines.Stop(owner); }
void World::Invoke(Component& owner, std::string_view name, float delay, std::function<void()> call) {
  in_->delayedCalls.Invoke(owner, name, delay, std::move(call));
}
void World::CancelInvoke(Component& owner, std::string_view name, bool all) {
  in_->delayedCalls.CancelInvoke(owner, name, all);
}
bool World::IsInvoking(const Component& owner, std::string_view name) const {
  return in_->delayedCalls.IsInvoking(owner, name);
}

const std::vector<std::unique_ptr<Object>>& World::sceneRoots() const { return in_->lifecycle.sceneRoots(); }
const std::vector<std::unique_ptr<Object>>& World::persistentRoots() const { return in_->lifecycle.persistentRoots(); }
size_t World::routineCount() const { return in_->routines.count(); }
size_t World::delayedCallCount() const { return in_->delayedCalls.count(); }
int World::currentSceneIndex() const { return in_->currentScene; }

void World::RunUpdates() { in_->lifecycle.RunUpdates(); }
void World::RunRoutines() { in_->routines.Run(); }
void World::RunDelayedCalls() { in_->delayedCalls.RunDue(); }

// The lifecycle goes first: deactivating the dying components ends their routines, and Compact can
// then drop those slots in the same pass. LoadSceneNow also calls this in the middle of a frame.
void World::FlushDestroyed() {
  in_->lifecycle.FlushDestroyed();
  in_->routines.Compact();
  in_->delayedCalls.Compact();
}

Object* World::FindObject(std::string_view name) const {
  Object* found = nullptr;
  // An inactive or dying object hides its whole subtree, since nothing below it can be active. A
  // parent is tested before its children, so the first match in pre-order wins.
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
  for (auto* roots : RootLists(in_->lifecycle))
    for (auto& r : *roots)
      if (walk(*r)) return found;
  return nullptr;
}

// For "Canvas/Panel/Ok" the root name is "Canvas" and Object::Find gets "Panel/Ok". When a root of
// that name lacks the rest, the next root with the same name is tried. Unlike FindObject, this
// accepts an inactive root.
Object* World::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* roots : RootLists(in_->lifecycle))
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
    // The size is read again at each step, so children that a visit appends are walked too.
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (auto* roots : RootLists(in_->lifecycle))
    for (size_t i = 0; i < roots->size(); ++i) walk(*(*roots)[i]);
}

// A true from visit travels up through the recursion and ends the whole walk. The range loops run
// over the live lists, so visit must not add or remove components, children or roots.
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
  for (auto* roots : RootLists(in_->lifecycle))
    for (auto& r : *roots)
      if (walker.Walk(*r)) return;
}

void World::RegisterScene(int index, std::string name, SceneBuilder build) {
  // Registering an index again replaces its scene and puts it at the end of the list, so positions
  // in the list can shift.
  if (auto it = in_->FindScene(index); it != in_->scenes.end()) in_->scenes.erase(it);
  in_->scenes.push_back(Internals::SceneDef{index, std::move(name), std::move(build)});
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->index = index;
  if (in_->FindScene(index) == in_->scenes.end()) {
    Log::Error("Scene " + std::to_string(index) + " is not in the scene list");
    return load;
  }
  in_->pendingLoads.emplace_back(index, load);
  return load;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
  auto it = in_->FindScene(name);
  if (it == in_->scenes.end()) {
    Log::Error("Scene '" + std::string(name) + "' is not in the scene list");
    auto load = std::make_shared<SceneLoad>();
    return load;
  }
  return LoadSceneAsync(it->index);
}

std::string_view World::currentSceneName() const {
  for (auto& s : in_->scenes)
    if (s.index == in_->currentScene) return s.name;
  return {};
}

void World::ProcessSceneLoads() {
  if (in_->pendingLoads.empty()) return;
  // Taken out first, because a scene's build or hooks may ask for another load; that one lands in
  // the emptied list and waits for the next call.
  auto loads = std::move(in_->pendingLoads);
  in_->pendingLoads.clear();
  for (auto& [index, load] : loads) {
    auto it = in_->FindScene(index);
    if (it == in_->scenes.end()) continue;
    LoadSceneNow(static_cast<size_t>(it - in_->scenes.begin()));
    load->done = true;
  }
}

void World::LoadSceneNow(size_t scenePosition) {
  // The new scene replaces the current one: everything not persistent goes first.
  for (auto& root : in_->lifecycle.sceneRoots()) Destroy(root.get());
  // Destroy takes effect only in the flush, so the root list stays whole during the loop above.
  // Flushing before the build keeps the old scene's objects out of the new scene's lookups and
  // hooks.
  FlushDestroyed();
  const Internals::SceneDef& scene = in_->scenes[scenePosition];
  in_->currentScene = scene.index;
  {
    BuildScope scope(*this);
    scene.build(*this);
  }
  if (onSceneLoaded) onSceneLoaded(scene.index, scene.name);
}

bool World::SendMessage(std::string_view objectName, std::string_view operation, const std::string& argument) {
  Internals::MessageTarget& cached = in_->messageTarget;
  const uint64_t treeVersion = in_->lifecycle.treeVersion();
  Object* target = cached.object.get();
  // The kept receiver serves again only for the same name and tree version. A failed lookup leaves
  // the Ref empty, so it is repeated on each call.
  if (cached.treeVersion != treeVersion || !target || cached.name != objectName) {
    target = FindObject(objectName);
    cached.name.assign(objectName);
    cached.object = Ref<Object>(target);
    cached.treeVersion = treeVersion;
  }
  if (!target) {
    Log::Warning("SendMessage: no active object named " + std::string(objectName));
    return false;
  }
  Ref<Object> ref(target);
  // OnMessage may lead to the object's removal or to new components, so the Ref is tested and the
  // size read before each step.
  for (size_t i = 0; ref && i < target->components_.size(); ++i) {
    Component* c = target->components_[i].get();
    if (!c->active_) continue;
    try {
      if (c->OnMessage(operation, argument)) return true;
    } catch (const std::exception& e) {
      // A component that throws counts as having taken the message: no later one is tried and the
      // caller gets true.
      Log::Error(std::string(operation) + " failed: " + e.what());
      return true;
    }
  }
  Log::Warning("SendMessage: " + std::string(objectName) + " has no operation " + std::string(operation));
  return false;
}

}  // namespace engine
