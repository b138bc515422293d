#pragma once
// SpscRing: a fixed ring of Capacity values from one producer thread to one consumer thread,
// lock-free and without allocation: the main thread pushes the one-shot sounds of a frame, the
// audio thread pops them at the start of a buffer. A push into a full ring is refused (the sound
// is dropped: a burst of more than Capacity sounds between two buffers is noise anyway).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

template <class T, size_t Capacity>
class SpscRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer only.
  bool Push(const T& value) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
    slots_[head & (Capacity - 1)] = value;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Consumer only.
  bool Pop(T& value) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    value = slots_[tail & (Capacity - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, Capacity> slots_{};
  alignas(64) std::atomic<uint32_t> head_{0};  // apart, so the two threads do not share a line
  alignas(64) std::atomic<uint32_t> tail_{0};
};
