/*
 * Defines fsync and fdatasync itself, tallying each call per thread and process-wide before
 * forwarding it, so failed syncs count too.
 */
#include "bench/SyncCounter.h"

#include <dlfcn.h>

#include <atomic>

namespace bench {
namespace {
thread_local uint64_t tl_syncs = 0;
std::atomic<uint64_t> g_syncs{0};

using SyncFunction = int (*)(int);
int PassOn(const char* name, int fd) {
  ++tl_syncs;
  g_syncs.fetch_add(1, std::memory_order_relaxed);
  // RTLD_NEXT searches past the object holding this code; a default lookup could return the
  // wrapper itself and recurse.
  auto next = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
  return next ? next(fd) : -1;
}
}  // namespace

uint64_t SyncCounter::onThisThread() { return tl_syncs; }
uint64_t SyncCounter::total() { return g_syncs.load(std::memory_order_relaxed); }

}  // namespace bench

extern "C" int fsync(int fd) { return bench::PassOn("fsync", fd); }
extern "C" int fdatasync(int fd) { return bench::PassOn("fdatasync", fd); }
