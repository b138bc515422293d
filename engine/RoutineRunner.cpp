/*
 * Keeps started coroutines in slots and resumes them as their waits come due. Start runs a routine
 * to its first suspension, Run polls the waits, and both go through Resume. Finished or stopped
 * routines are freed at once or flagged until they can be, leaving empty slots that Compact
 * removes. Slots stay in rising serial order, which Stop's binary search relies on.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

void RoutineRunner::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!owner.object_->activeInHierarchy() || owner.IsDestroying()) {
    Log::Error("Routine not started: the object " + owner.object_->name() + " is inactive");
    h.destroy();
    return;
  }
  const uint64_t serial = serial_++;
  slots_.push_back(Slot{h, Ref<Component>(&owner), serial});
  // Counted before Resume, because a routine that finishes at once is freed there and lowers the
  // count again.
  if (owner.routineCount_++ == 0) owner.firstRoutineSerial_ = serial;
  Resume(slots_.back());
}

void RoutineRunner::Resume(Slot& slot) {
  // The slot may move while the routine runs (a routine can start others): work by index.
  size_t index = static_cast<size_t>(&slot - slots_.data());
  Routine::Handle h = slot.handle;
  // Drops the old wait, so its condition or waitable is not kept or tested again.
  h.promise().wait = WaitState{};
  slots_[index].running = true;
  h.resume();
  Slot& after = slots_[index];
  after.running = false;
  // Anchor the new wait on this world's clock.
  WaitState& wait = h.promise().wait;
  switch (wait.kind) {
    case WaitState::Kind::Frame: wait.frame = clock_.frameCount(); break;
    case WaitState::Kind::GameTime: wait.until = clock_.timeTicks() + wait.ticks; break;
    case WaitState::Kind::Realtime: wait.until = clock_.unscaledTicks() + wait.ticks; break;
    default: break;
  }
  // Freed only now: a routine that stops itself is still executing inside resume(), so Stop just
  // flags it. A finished one is still readable above because final_suspend keeps its frame.
  if (h.done() || after.stopped) Free(after);
}

bool RoutineRunner::Ready(const WaitState& wait) const {
  switch (wait.kind) {
    case WaitState::Kind::None: return true;
    // A wait set in frame 10 is ready from frame 11, not within the same frame.
    case WaitState::Kind::Frame: return clock_.frameCount() > wait.frame;
    case WaitState::Kind::GameTime: return clock_.timeTicks() >= wait.until;
    case WaitState::Kind::Realtime: return clock_.unscaledTicks() >= wait.until;
    case WaitState::Kind::Condition: return !wait.condition || wait.condition();
    case WaitState::Kind::Object: return !wait.waitable || wait.waitable->IsDone();
  }
  return true;
}

void RoutineRunner::Run() {
  // The count is fixed up front, so routines started during this pass, which Start has already run
  // once, wait for the next.
  const size_t count = slots_.size();
  for (size_t i = 0; i < count; ++i) {
    Slot& slot = slots_[i];
    if (!slot.handle || slot.stopped) continue;
    if (!slot.owner) {
      slot.stopped = true;
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(slot.handle.promise().wait);
    } catch (const std::exception& e) {
      Log::Error(std::string("routine wait condition failed: ") + e.what());
      slot.stopped = true;
      continue;
    }
    if (ready) Resume(slots_[i]);
  }
  for (auto& slot : slots_)
    if (slot.handle && slot.stopped && !slot.running) Free(slot);
}

void RoutineRunner::Free(Slot& slot) {
  if (!slot.handle) return;
  slot.handle.destroy();
  slot.handle = nullptr;
  if (Component* owner = slot.owner.get()) --owner->routineCount_;
}

void RoutineRunner::Stop(Component& owner) {
  // A copy, since Free lowers routineCount_ during the loop. It ends the search once the owner's
  // last routine is found.
  int32_t left = owner.routineCount_;
  if (left == 0) return;
  auto from = std::lower_bound(slots_.begin(), slots_.end(), owner.firstRoutineSerial_,
                               [](const Slot& slot, uint64_t serial) { return slot.serial < serial; });
  for (size_t i = static_cast<size_t>(from - slots_.begin()); i < slots_.size() && left > 0; ++i) {
    Slot& slot = slots_[i];
    if (!slot.handle || slot.owner.handle() != owner.handle_) continue;
    --left;
    slot.stopped = true;
    if (!slot.running) Free(slot);
  }
}

// Shifts later slots down, so it must not be called while Run or Resume holds an index.
void RoutineRunner::Compact() {
  if (std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.handle; }))
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.handle; }), slots_.end());
}

void RoutineRunner::Clear() {
  for (auto& slot : slots_)
    if (slot.handle) slot.handle.destroy();
  slots_.clear();
}

}  // namespace engine
