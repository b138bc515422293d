#pragma once
// DelayedCalls: the calls one World's components scheduled by name (Component::Invoke), kept in
// scheduling order, due in game time. The World owns it for its whole life; a frame's delayed-call
// phase runs the due ones in due order, and the end of the frame drops the spent ones. Internal to
// the World: game code schedules and cancels through Component. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FrameClock.h"
#include "engine/Handle.h"

namespace engine {

class Component;

class DelayedCalls {
 public:
  explicit DelayedCalls(FrameClock& clock);
  DelayedCalls(const DelayedCalls&) = delete;
  DelayedCalls& operator=(const DelayedCalls&) = delete;

  void Invoke(Component& owner, std::string_view name, float delay, std::function<void()> call);
  void CancelInvoke(Component& owner, std::string_view name, bool all);
  bool IsInvoking(const Component& owner, std::string_view name) const;
  void RunDue();   // the delayed-call phase of a frame
  void Compact();  // end of frame: spent and cancelled calls leave the list
  void Clear() { calls_.clear(); }
  size_t count() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> owner;
    std::string name;
    int64_t due = 0;     // clock ticks
    uint64_t order = 0;  // scheduling order: calls_ stays sorted by it
    std::function<void()> call;
    bool cancelled = false;
  };

  void Release(Call& call);
  size_t FirstOf(const Component& owner) const;

  FrameClock& clock_;
  std::vector<Call> calls_;
  uint64_t order_ = 0;
  std::vector<Call> dueScratch_;
  std::vector<Call>* runningBatch_ = nullptr;
};

}  // namespace engine
