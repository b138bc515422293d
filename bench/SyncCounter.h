#pragma once
// SyncCounter: counts the fsync and fdatasync calls made on each thread, by standing in for both
// functions in the benchmark binary (SQLite's calls reach these first) and passing each call on
// to the C library. Shows whether the main thread ever waits on a sync. Process-wide.
#include <cstdint>

namespace bench {

class SyncCounter {
 public:
  static uint64_t onThisThread();  // syncs made by the calling thread
  static uint64_t total();         // by every thread
};

}  // namespace bench
