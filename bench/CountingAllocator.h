#pragma once
// CountingAllocator: the benchmark binary's own global operator new and delete and the C
// allocator's malloc, calloc, realloc and aligned_alloc (over glibc's), which count the heap
// allocations made on a thread while counting is on there (the frames being measured), and
// can print where the first few of them came from (BENCH_ALLOC_TRACE=N: N backtraces to stderr).
// Process-wide for the benchmark binary; benchmarks turn it on around the code they measure.
#include <cstdint>

namespace bench {

class CountingAllocator {
 public:
  // Counting on this thread, from now until Stop.
  static void Start();
  static void Stop();
  // Allocations counted on this thread since the last Reset.
  static uint64_t count();
  static void Reset();
};

// While it lives, allocations on this thread are counted.
class CountAllocations {
 public:
  CountAllocations() { CountingAllocator::Start(); }
  ~CountAllocations() { CountingAllocator::Stop(); }
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
};

}  // namespace bench
