#pragma once
// Lifecycle: one World's scene objects and when their components' hooks run. It owns the root
// lists (the current scene's, the persistent ones), runs the activation and destruction walks, the
// hooks a BuildScope defers, the frame's update list and the end-of-frame destruction pass; the
// order written down in World.h is implemented here and nowhere else. The World owns it for its
// whole life and forwards to it; nothing else includes this header. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ScratchLists.h"

namespace engine {

class Component;
class DelayedCalls;
class Object;
class RoutineRunner;
class World;

class Lifecycle {
 public:
  // It ends the routines and cancels the delayed calls of what it deactivates and destroys.
  Lifecycle(World& world, RoutineRunner& routines, DelayedCalls& delayedCalls);
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  const std::vector<std::unique_ptr<Object>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<Object>>& persistentRoots() const { return persistentRoots_; }

  Object* CreateObject(std::string name, Object* parent);
  void Attach(Object& object, std::unique_ptr<Component> component);
  void RefreshActivation(Object& subtree);
  void Reparent(Object& object, Object* newParent);
  void MarkPersistent(Object* object);
  void Destroy(Object* object);
  void Destroy(Component* component);

  void OpenScope() { ++buildDepth_; }
  void CloseScope();  // the outermost one activates what was built under it

  void RunUpdates();      // OnFirstFrame, then OnFrame
  void FlushDestroyed();  // the end-of-frame destruction pass
  // Teardown without hooks into game code that may already be gone: roots in reverse order.
  void DropRoots();

  void TreeChanged() { ++treeVersion_; }
  uint64_t treeVersion() const { return treeVersion_; }

 private:
  bool ShouldBeActive(const Component& c) const;
  void Activate(Component& c);
  void Deactivate(Component& c);
  void DestroyNow(Object& object);
  void DestroyComponentNow(Component& c);
  void CollectComponents(Object& object, std::vector<Ref<Component>>& out) const;
  std::vector<std::unique_ptr<Object>>& RootListOf(const Object& root);
  void CallHook(Component& c, void (Component::*hook)(), const char* what);
  void OweHooks(Object& object);
  void PayOwedHooks();
  void ReleaseHandles(Object& subtree);
  void SweepRemoved();

  World& world_;
  RoutineRunner& routines_;
  DelayedCalls& delayedCalls_;
  std::vector<std::unique_ptr<Object>> sceneRoots_;
  std::vector<std::unique_ptr<Object>> persistentRoots_;
  std::vector<Component*> updateList_;
  bool updateListDirty_ = false;
  std::vector<Ref<Object>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  int buildDepth_ = 0;
  ScratchLists<Ref<Component>> scratchComponents_;  // the activation and destruction walks
  ScratchLists<Ref<Object>> scratchObjects_;        // the destruction walk, the owed subtrees
  // Objects whose hooks a BuildScope deferred (components attached, activity changed): the
  // closing scope brings only these subtrees up to date, not the whole world.
  std::vector<Ref<Object>> hooksOwed_;
  // What a destruction pass removed: the parents whose children lists hold removed objects, and
  // whether the root lists do; swept once when the pass ends (SweepRemoved), so destroying many
  // siblings costs one walk of their list instead of one each.
  std::vector<Object*> parentsToSweep_;
  bool sweepSceneRoots_ = false;
  bool sweepPersistentRoots_ = false;
  std::vector<std::unique_ptr<Object>> sweptObjects_;
  uint64_t treeVersion_ = 0;
};

}  // namespace engine
