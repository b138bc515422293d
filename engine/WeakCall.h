#pragma once
// WeakCall: a handler that calls a member of a scene thing through a weak reference, so that a
// handler left on a button, an event or a reply outlives its component harmlessly (the call does
// nothing once the component is gone). Made by the components that wire their own buttons,
// toggles, events and replies; the handler owns only the Ref and the member pointer.
#include <functional>
#include <utility>

#include "engine/Handle.h"

namespace engine {

template <class C, class... Args>
std::function<void(Args...)> WeakCall(C* component, void (C::*operation)(Args...)) {
  return [ref = Ref<C>(component), operation](Args... args) {
    if (C* live = ref.get()) (live->*operation)(std::forward<Args>(args)...);
  };
}

}  // namespace engine
