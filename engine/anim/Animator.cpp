/*
 * Runs one state at a time: Play or a finished state's transition sets current_, and OnFrame adds
 * the frame's time, poses the object and, at the state's end, moves on and calls the hooks of the
 * state it left.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/Host.h"
#include "engine/Log.h"

namespace engine {

AnimState& Animator::AddState(std::string name, float length, std::string next) {
  // Held by pointer, so the returned reference stays valid as states_ grows.
  auto state = std::make_unique<AnimState>();
  state->name = std::move(name);
  state->length = length;
  state->next = std::move(next);
  states_.push_back(std::move(state));
  return *states_.back();
}

AnimState* Animator::FindState(std::string_view name) {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

void Animator::Play(std::string_view name) {
  AnimState* state = FindState(name);
  if (!state) {
    Log::Warning("Animator on " + object().name() + " has no state " + std::string(name));
    return;
  }
  current_ = state;
  time_ = 0;
  if (current_->apply) current_->apply(object(), 0);
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ ? current_->name : none;
}

void Animator::OnFrame() {
  if (!current_) return;
  const FrameClock& clock = world().clock();
  time_ += static_cast<float>(unscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
  AnimState* state = current_;
  // A state of length 0 is posed at t = 1 and, with a next state, left on its first frame.
  float t = state->length > 0 ? std::min(time_ / state->length, 1.f) : 1.f;
  if (state->apply) state->apply(object(), t);
  if (time_ < state->length || state->next.empty()) return;
  // Leave through the transition: enter the next state first, then tell the hooks, which may
  // disable this machine or play another state.
  AnimState* next = FindState(state->next);
  // An unknown next leaves no current state, and OnFrame then does nothing until Play.
  current_ = next;
  time_ = 0;
  if (next && next->apply) next->apply(object(), 0);
  // A hook may end this component, which owns the hooks, so self is checked before the next one is
  // read.
  Ref<Component> self(this);
  for (size_t i = 0; i < state->hooks.size(); ++i) {
    state->hooks[i]->OnStateExit(*this);
    if (!self) return;
  }
}

}  // namespace engine
