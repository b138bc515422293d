#pragma once
// Weak references between scene things. Every object and component takes a slot in one
// process-wide table with a generation; destroying it bumps the generation, so every Ref to it
// reads as empty from then on. A Ref never dangles and costs one table read to resolve.
#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  friend bool operator==(Handle, Handle) = default;
};

class HandleTable {
 public:
  static Handle Acquire(void* thing);
  static void Release(Handle handle);
  static void* Resolve(Handle handle) {
    auto& slots = Slots();
    if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.index];
    return slot.generation == handle.generation ? slot.thing : nullptr;
  }

 private:
  struct Slot {
    void* thing = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
};

// Ref<T>: a weak reference to an Object or a Component (or a class derived from Component).
// T's handle slot holds a pointer to the base (Object or Component); the cast back is static,
// which is sound because a Ref<T> is only ever made from a T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* thing) : handle_(thing ? thing->handle() : Handle{}) {}

  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle handle() const { return handle_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

 private:
  Handle handle_{};
};

}  // namespace engine
