/*
 * Hands out table slots by index and generation. A released index goes onto a free list and is
 * reused before the slot vector grows.
 */
#include "engine/Handle.h"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  // Slot 0 exists from the start, so Acquire never hands out the empty handle's index.
  static std::vector<Slot> slots(1);
  return slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

Handle HandleTable::Acquire(void* thing) {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].thing = thing;
  return Handle{index, slots[index].generation};
}

void HandleTable::Release(Handle handle) {
  auto& slots = Slots();
  if (handle.index == 0 || handle.index >= slots.size()) return;
  Slot& slot = slots[handle.index];
  // A second release of the same handle stops here, so its index is not queued twice.
  if (slot.generation != handle.generation) return;
  slot.thing = nullptr;
  ++slot.generation;
  FreeList().push_back(handle.index);
}

}  // namespace engine
