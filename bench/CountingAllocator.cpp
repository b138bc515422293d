/*
 * Replaces the C allocation functions and the global operator new and delete, so that an
 * allocation made while the calling thread's flag is set adds one to that thread's count. The
 * operators go through malloc and aligned_alloc, which do the counting, so a new is counted once.
 * A counted call may also print a backtrace, drawn from a budget that all threads share.
 */
#include "bench/CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Plain constants initialise these, so touching them inside malloc runs no constructor that could
// itself allocate.
thread_local bool tl_counting = false;
thread_local uint64_t tl_count = 0;
thread_local bool tl_inTrace = false;
std::atomic<int> g_tracesLeft{-1};  // -1: not read from the environment yet

int TracesLeft() {
  int left = g_tracesLeft.load(std::memory_order_relaxed);
  if (left >= 0) return left;
  const char* text = std::getenv("BENCH_ALLOC_TRACE");
  left = text ? std::atoi(text) : 0;
  g_tracesLeft.store(left, std::memory_order_relaxed);
  return left;
}

// backtrace_symbols_fd writes without allocating; the first backtrace call may allocate (it loads
// the unwinder), which the guard keeps out of the count.
void Trace(std::size_t size) {
  if (tl_inTrace || TracesLeft() <= 0) return;
  // Set before backtrace, so that an allocation made in here passes through Count without being
  // counted or traced again.
  tl_inTrace = true;
  g_tracesLeft.fetch_sub(1, std::memory_order_relaxed);
  void* frames[32];
  int depth = backtrace(frames, 32);
  char header[64];
  int n = std::snprintf(header, sizeof header, "--- allocation of %zu bytes\n", size);
  if (n > 0) (void)!write(2, header, static_cast<size_t>(n));
  backtrace_symbols_fd(frames, depth, 2);
  tl_inTrace = false;
}

// Runs before the allocation is attempted, so a request that then fails is counted too.
void Count(std::size_t size) {
  if (tl_counting && !tl_inTrace) {
    ++tl_count;
    Trace(size);
  }
}

void* Allocate(std::size_t size) {
  // malloc(0) may return null, which would look like a failure here, while operator new must
  // return a usable pointer even for 0 bytes.
  if (void* p = std::malloc(size ? size : 1)) return p;  // counted by malloc below
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  const std::size_t a = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc traditionally requires: 20
  // bytes at 16 become 35 / 16 * 16 = 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

// A flag and not a depth: with nested scopes, the first Stop ends the counting. Start leaves the
// count as it is; Reset clears it.
void CountingAllocator::Start() { tl_counting = true; }
void CountingAllocator::Stop() { tl_counting = false; }
uint64_t CountingAllocator::count() { return tl_count; }
void CountingAllocator::Reset() { tl_count = 0; }

}  // namespace bench

void* operator new(std::size_t size) { return bench::Allocate(size); }
void* operator new[](std::size_t size) { return bench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return bench::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return bench::AllocateAligned(size, align); }
// Every form of delete can use free, because both malloc and aligned_alloc hand out blocks that
// free accepts.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// The C allocator too: libraries allocate with malloc and calloc (Bullet does), and a frame that
// does so allocates as surely as one that calls new. glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);

void* malloc(std::size_t size) {
  bench::Count(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  // The product serves only the trace's header; glibc gets both factors and does its own overflow
  // check.
  bench::Count(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  // Each call counts as one allocation, even when the block is resized in place.
  bench::Count(size);
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  bench::Count(size);
  return __libc_memalign(align, size);
}
}
