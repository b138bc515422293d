#pragma once
// Component: the base of everything attached to a scene object. It owns nothing but its own
// state; its Object owns it. The World calls the six lifecycle hooks in the order written down
// in World.h (see "Lifecycle"); game code never calls them itself.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class World;
class Collider;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  Object& object() const { return *object_; }
  World& world() const;
  Handle handle() const { return handle_; }

  // The component's own switch; it is active when enabled and its object is active in the
  // hierarchy. Disabling runs the deactivation hook, enabling the activation hook.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool IsDestroying() const;

  template <class T>
  T* GetComponent() const;

  // Frame-stepped routines; they end when the object is deactivated or destroyed.
  // Starting one on an inactive object logs an error and does nothing.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Delayed calls by name, in game time. They survive deactivation (like a timer on the object)
  // and end with the component.
  void Invoke(std::string_view name, float delaySeconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Message-by-object-name delivery: return true when the operation is one of this component's.
  virtual bool OnMessage(std::string_view operation, const std::string& argument) { return false; }
  // A trigger volume on this object reports a collider entering it.
  virtual void OnTriggerEnter(Collider& other) {}

 protected:
  virtual void OnCreate() {}      // once, the first time the component is active in the hierarchy
  virtual void OnActivate() {}    // each time it becomes active
  virtual void OnFirstFrame() {}  // once, before its first OnFrame, only while active
  // Every frame while active. A component that does not override it has no frame work: the first
  // call tells the World so, and it is called no more (overrides never call this one).
  virtual void OnFrame() { noFrameWork_ = true; }
  virtual void OnDeactivate() {}  // each time it stops being active
  virtual void OnDestroy() {}     // once, when destroyed, if OnCreate ran

 private:
  friend class World;
  friend class Object;
  friend class Lifecycle;
  friend class RoutineRunner;
  friend class DelayedCalls;
  Object* object_ = nullptr;
  Handle handle_{};
  bool enabled_ = true;
  bool created_ = false;
  bool active_ = false;
  bool started_ = false;
  bool destroying_ = false;
  bool noFrameWork_ = false;
  int32_t updateIndex_ = -1;
  // Routines and delayed calls this component holds, and a lower bound of the oldest one's
  // serial: the World's lists are in serial order, so stopping or cancelling them starts there
  // instead of walking every routine and call of the world (and holding none walks nothing).
  int32_t routineCount_ = 0;
  int32_t delayedCallCount_ = 0;
  uint64_t firstRoutineSerial_ = 0;
  uint64_t firstDelayedCallSerial_ = 0;
};

}  // namespace engine
