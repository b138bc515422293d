#pragma once
// RoutineRunner: the routines started on one World's components, kept in start order. The World
// owns it for its whole life; a frame's routine phase resumes the routines whose wait is over, and
// the end of the frame drops the finished ones. Internal to the World: game code starts and stops
// routines through Component. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/FrameClock.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Component;

class RoutineRunner {
 public:
  explicit RoutineRunner(FrameClock& clock) : clock_(clock) {}
  ~RoutineRunner() { Clear(); }
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs it at once up to its first wait; on an inactive or dying owner it logs and frees it.
  void Start(Component& owner, Routine routine);
  void Stop(Component& owner);
  void Run();      // the routine phase of a frame
  void Compact();  // end of frame: the slots of finished and stopped routines leave the list
  // Frees the coroutine frames of the routines still waiting (an HTTP request, say), without
  // resuming them: the World's teardown.
  void Clear();
  size_t count() const { return slots_.size(); }

 private:
  struct Slot {
    Routine::Handle handle;
    Ref<Component> owner;
    uint64_t serial = 0;  // start order: slots_ stays sorted by it
    bool running = false;
    bool stopped = false;
  };

  void Resume(Slot& slot);
  bool Ready(const WaitState& wait) const;
  void Free(Slot& slot);

  FrameClock& clock_;
  std::vector<Slot> slots_;
  uint64_t serial_ = 0;
};

}  // namespace engine
