#pragma once
// Routine: a frame-stepped C++20 coroutine owned by a component.
//
//   engine::Routine Fade() { while (alpha > 0) { alpha -= 0.05f; co_await engine::NextFrame(); } }
//   StartRoutine(Fade());
//
// A started routine runs at once up to its first co_await; the World resumes it in the routine
// phase of a later frame when what it waits for is ready. Waits: NextFrame, WaitSeconds (game
// time, scaled), WaitRealtime (unscaled), WaitUntil (a condition checked once per frame) and
// WaitFor (anything Waitable: an HTTP request, a scene load).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/FrameClock.h"

namespace engine {

class Waitable {
 public:
  virtual ~Waitable() = default;
  virtual bool IsDone() const = 0;
};

struct WaitState {
  enum class Kind { None, Frame, GameTime, Realtime, Condition, Object };
  Kind kind = Kind::None;
  uint64_t frame = 0;
  int64_t ticks = 0;  // requested length (FrameClock ticks); the World turns it into `until`
  int64_t until = 0;  // on its own clock
  std::function<bool()> condition;
  std::shared_ptr<const Waitable> waitable;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_ = nullptr;
};

namespace detail {
// Filled by the awaitables below; the World that resumed the routine anchors the wait on its
// clock as soon as the routine suspends, and reads it to decide when to resume.
inline void SetWaitFrame(WaitState& s) { s.kind = WaitState::Kind::Frame; }
inline void SetWaitGameTime(WaitState& s, int64_t ticks) {
  s.kind = WaitState::Kind::GameTime;
  s.ticks = ticks;
}
inline void SetWaitRealtime(WaitState& s, int64_t ticks) {
  s.kind = WaitState::Kind::Realtime;
  s.ticks = ticks;
}
// A float length is taken as written (see FrameClock::ToTicks), any other number as a double.
template <class Seconds>
requires std::is_arithmetic_v<Seconds> int64_t LengthInTicks(Seconds seconds) {
  if constexpr (std::is_same_v<Seconds, float>)
    return FrameClock::ToTicks(seconds);
  else
    return FrameClock::ToTicks(static_cast<double>(seconds));
}

template <class Fill>
struct Awaiter {
  Fill fill;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
  void await_resume() const noexcept {}
};
template <class Fill>
Awaiter(Fill) -> Awaiter<Fill>;
}  // namespace detail

inline auto NextFrame() {
  return detail::Awaiter{[](WaitState& s) { detail::SetWaitFrame(s); }};
}
template <class Seconds>
auto WaitSeconds(Seconds seconds) {
  return detail::Awaiter{[ticks = detail::LengthInTicks(seconds)](WaitState& s) { detail::SetWaitGameTime(s, ticks); }};
}
template <class Seconds>
auto WaitRealtime(Seconds seconds) {
  return detail::Awaiter{[ticks = detail::LengthInTicks(seconds)](WaitState& s) { detail::SetWaitRealtime(s, ticks); }};
}
inline auto WaitUntil(std::function<bool()> condition) {
  return detail::Awaiter{[c = std::move(condition)](WaitState& s) mutable {
    s.kind = WaitState::Kind::Condition;
    s.condition = std::move(c);
  }};
}
inline auto WaitFor(std::shared_ptr<const Waitable> waitable) {
  return detail::Awaiter{[w = std::move(waitable)](WaitState& s) mutable {
    s.kind = WaitState::Kind::Object;
    s.waitable = std::move(w);
  }};
}

}  // namespace engine
