#pragma once
// World: the scene host. It owns every scene object (the current scene's roots and the persistent
// roots), runs the lifecycle hooks, the routines and the delayed calls, loads scenes and delivers
// messages by object name. One World per Host; everything runs on the main thread. What it holds
// is private to its own files (WorldInternals.h); callers see only this header.
//
// Lifecycle (the one place this order is implemented, in Lifecycle.cpp):
//  - A component is created (OnCreate) the first time its object is active in the hierarchy,
//    just before its first OnActivate. Adding a component to an active object creates and
//    activates it inside AddComponent; it is findable by type from its OnCreate on.
//  - Activating an object walks its subtree parent-first; each component in the order it was
//    added gets OnCreate (if not yet) and then OnActivate. Deactivating walks children-first
//    and runs OnDeactivate, and ends the routines of the components that became inactive.
//  - Objects built inside a BuildScope (a scene, a template copy) get no hooks until the scope
//    closes; then the new subtree is activated as above, in hierarchy order. Only the subtrees
//    the scope deferred hooks for are walked.
//  - Destroy takes effect at the end of the frame: OnDeactivate (children-first) for the active
//    components, then OnDestroy for the created ones; every Ref to them then reads empty, and
//    lookups skip them. They leave their lists, and are deleted, when the destruction pass ends.
//
// Within one frame (Host::Frame):
//   clock advance -> Android side poll -> HTTP poll -> scene loads (old scene destroyed, new one
//   built and activated) -> physics fixed steps and trigger hooks -> OnFirstFrame of components
//   not yet started, then OnFrame of every active component (in activation order) -> routines
//   -> delayed calls due (in due order) -> end-of-frame destruction -> preference commit.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/FrameClock.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class SceneLoad : public Waitable {
 public:
  bool IsDone() const override { return done; }
  int index = -1;
  bool done = false;
};

class Template;

class World {
 public:
  explicit World(FrameClock& clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  FrameClock& clock() { return clock_; }

  // Objects.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  Object* Instantiate(const Template& tmpl, Object* parent = nullptr);
  void Destroy(Object* object);
  void Destroy(Component* component);
  void MarkPersistent(Object* object);  // marks its root: it survives scene loads

  // While a BuildScope lives, new objects and components get no hooks; closing the outermost
  // scope activates everything built under it.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // Root objects: the current scene's, then the persistent ones.
  const std::vector<std::unique_ptr<Object>>& sceneRoots() const;
  const std::vector<std::unique_ptr<Object>>& persistentRoots() const;
  Object* FindObject(std::string_view name) const;  // first active object with that name
  Object* FindByPath(std::string_view path) const;  // "Root/child/grandchild"

  // Live, active (enabled, active in the hierarchy, not being destroyed) components by type;
  // derived types match. Scene roots first, then persistent roots, each in hierarchy order.
  template <class T>
  T* FindFirst() const;
  template <class T>
  T* FindFirstExact() const;
  template <class T>
  std::vector<T*> FindAll() const;
  void VisitObjects(const std::function<void(Object&)>& visit) const;  // every object, pre-order
  // Routines and delayed calls held right now (soak tests watch them for growth).
  size_t routineCount() const;
  size_t delayedCallCount() const;
  // Calls visit on every active component in search order until it returns true.
  void VisitActiveComponents(const std::function<bool(Component&)>& visit) const;

  // Scenes: a list indexed like the game's scenario numbers, built by functions in code.
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(int index, std::string name, SceneBuilder build);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  int currentSceneIndex() const;
  std::string_view currentSceneName() const;
  std::function<void(int index, std::string_view name)> onSceneLoaded;  // for the trace

  // Message-by-object-name delivery: operation(argument) on the first active object with that
  // name. Returns false (with a warning) when no object or no component takes it.
  bool SendMessage(std::string_view objectName, std::string_view operation, const std::string& argument);

  // Frame phases, called by Host::Frame in the documented order.
  void ProcessSceneLoads();
  void RunUpdates();
  void RunRoutines();
  void RunDelayedCalls();
  void FlushDestroyed();

 private:
  friend class Object;
  friend class Component;
  // The lifecycle, the routines, the delayed calls, the scene list and the message lookup
  // (engine/WorldInternals.h).
  struct Internals;

  // Used by Component.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);
  void Invoke(Component& owner, std::string_view name, float delay, std::function<void()> call);
  void CancelInvoke(Component& owner, std::string_view name, bool all);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  // Used by Object.
  void Attach(Object& object, std::unique_ptr<Component> component);
  void RefreshActivation(Object& subtree);
  void Reparent(Object& object, Object* newParent);
  // Any change to which objects exist, their order, names or activity: lookups kept across
  // calls are made again.
  void TreeChanged();

  void LoadSceneNow(size_t scenePosition);  // its place in the scene list

  FrameClock& clock_;
  std::unique_ptr<Internals> in_;
};

template <class T>
T* World::FindFirst() const {
  T* result = nullptr;
  VisitActiveComponents([&result](Component& c) {
    result = dynamic_cast<T*>(&c);
    return result != nullptr;
  });
  return result;
}

template <class T>
T* World::FindFirstExact() const {
  T* result = nullptr;
  VisitActiveComponents([&result](Component& c) {
    if (typeid(c) == typeid(T)) result = static_cast<T*>(&c);
    return result != nullptr;
  });
  return result;
}

template <class T>
std::vector<T*> World::FindAll() const {
  std::vector<T*> out;
  VisitActiveComponents([&out](Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
    return false;
  });
  return out;
}

}  // namespace engine
