#include "engine/DelayedCalls.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

DelayedCalls::DelayedCalls(FrameClock& clock) : clock_(clock) {
  // The batch of calls due in one frame: room for more than a frame ever has, so that the first
  // frame with several due calls does not grow it.
  dueScratch_.reserve(16);
}

void DelayedCalls::Invoke(Component& owner, std::string_view name, float delay, std::function<void()> call) {
  const int64_t due = clock_.timeTicks() + FrameClock::ToTicks(delay);
  calls_.push_back(Call{Ref<Component>(&owner), std::string(name), due, order_++, std::move(call)});
  if (owner.delayedCallCount_++ == 0) owner.firstDelayedCallSerial_ = calls_.back().order;
}

void DelayedCalls::Release(Call& call) {
  call.cancelled = true;
  if (Component* owner = call.owner.get()) --owner->delayedCallCount_;
}

size_t DelayedCalls::FirstOf(const Component& owner) const {
  auto from = std::lower_bound(calls_.begin(), calls_.end(), owner.firstDelayedCallSerial_,
                               [](const Call& d, uint64_t order) { return d.order < order; });
  return static_cast<size_t>(from - calls_.begin());
}

void DelayedCalls::CancelInvoke(Component& owner, std::string_view name, bool all) {
  int32_t left = owner.delayedCallCount_;
  if (left == 0) return;
  auto cancel = [&](std::vector<Call>& calls, size_t from) {
    for (size_t i = from; i < calls.size() && left > 0; ++i) {
      Call& d = calls[i];
      if (d.cancelled || d.owner.handle() != owner.handle_) continue;
      --left;
      if (all || d.name == name) Release(d);
    }
  };
  if (runningBatch_) cancel(*runningBatch_, 0);  // due this frame but not yet run
  cancel(calls_, FirstOf(owner));
}

bool DelayedCalls::IsInvoking(const Component& owner, std::string_view name) const {
  int32_t left = owner.delayedCallCount_;
  for (size_t i = left > 0 ? FirstOf(owner) : calls_.size(); i < calls_.size() && left > 0; ++i) {
    const Call& d = calls_[i];
    if (d.cancelled || d.owner.handle() != owner.handle_) continue;
    if (d.name == name) return true;
    --left;
  }
  return false;
}

void DelayedCalls::RunDue() {
  const int64_t now = clock_.timeTicks();
  if (std::none_of(calls_.begin(), calls_.end(), [now](const Call& d) { return !d.cancelled && d.due <= now; })) return;
  // Take the due calls out first (in due order): a call may schedule or cancel others.
  dueScratch_.clear();
  for (auto& d : calls_)
    if (!d.cancelled && d.due <= now) {
      dueScratch_.push_back(std::move(d));
      d.cancelled = true;
    }
  std::sort(dueScratch_.begin(), dueScratch_.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  std::vector<Call> due = std::move(dueScratch_);
  dueScratch_.clear();
  runningBatch_ = &due;
  for (auto& d : due) {
    if (d.cancelled) continue;
    Release(d);  // before it runs: the call no longer counts as pending
    if (!d.owner || d.owner->IsDestroying() || !d.call) continue;
    try {
      d.call();
    } catch (const std::exception& e) {
      Log::Error("delayed call " + d.name + " failed: " + e.what());
    }
  }
  runningBatch_ = nullptr;
  due.clear();
  dueScratch_ = std::move(due);
}

void DelayedCalls::Compact() {
  if (std::any_of(calls_.begin(), calls_.end(), [](const Call& d) { return d.cancelled; }))
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& d) { return d.cancelled; }), calls_.end());
}

}  // namespace engine
