#pragma once
// Animator: an animation state machine on an object. Each state has a length, an optional
// transition to a next state when it ends, an optional apply function that poses the object at
// normalized time t in [0, 1], and hooks told when the state is left through its transition.
// Playing a state by name restarts it; a Play that interrupts a state does not report its exit.
// It advances in game time, or in unscaled time when unscaledTime is set, and only while enabled.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator;

class StateHook {
 public:
  virtual ~StateHook() = default;
  virtual void OnStateExit(Animator& animator) {}
};

struct AnimState {
  std::string name;
  float length = 0;
  std::string next;  // empty: the state holds when it ends
  std::function<void(Object&, float t)> apply;
  std::vector<std::unique_ptr<StateHook>> hooks;
};

class Animator : public Component {
 public:
  bool unscaledTime = false;

  AnimState& AddState(std::string name, float length = 0, std::string next = {});
  AnimState* FindState(std::string_view name);
  template <class Hook, class... Args>
  Hook* AddHook(std::string_view state, Args&&... args) {
    AnimState* s = FindState(state);
    if (!s) return nullptr;
    auto hook = std::make_unique<Hook>(std::forward<Args>(args)...);
    Hook* raw = hook.get();
    s->hooks.push_back(std::move(hook));
    return raw;
  }

  void Play(std::string_view state);  // unknown state: a warning, nothing changes
  const std::string& currentState() const;
  float stateTime() const { return time_; }

 protected:
  void OnFrame() override;

 private:
  std::vector<std::unique_ptr<AnimState>> states_;
  AnimState* current_ = nullptr;
  float time_ = 0;
};

}  // namespace engine
