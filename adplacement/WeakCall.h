#pragma once
// WeakCall: a click or value handler that calls an operation of a component through a weak
// reference, so that a handler left on a button outlives the component harmlessly. Used by the
// placement components that wire their own object's button or toggle.
#include <functional>

#include "engine/Handle.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

template <class C>
std::function<void()> WeakCall(C* component, void (C::*operation)()) {
  return [ref = engine::Ref<C>(component), operation] {
    if (C* c = ref.get()) (c->*operation)();
  };
}

template <class C>
std::function<void(bool)> WeakCall(C* component, void (C::*operation)(bool)) {
  return [ref = engine::Ref<C>(component), operation](bool value) {
    if (C* c = ref.get()) (c->*operation)(value);
  };
}

}  // namespace Vessa::AdFrame
