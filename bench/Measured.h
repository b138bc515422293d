#pragma once
// MeasuredLoop: the timed loop of a bench_drive benchmark, in a function of its own so that a
// callgrind run of the benchmark (bench_drive does one per benchmark after the timed runs, see
// DriveBenchMain.cpp) collects the instructions of the measured work alone
// (--toggle-collect=*bench::MeasuredLoop*), and the number of items it did, so that the
// instructions come per item. The loop reads no clock per iteration beyond Google Benchmark's
// own start and stop; a benchmark whose item is short runs a batch of items per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace bench {

// Items done inside MeasuredLoop since the process started.
inline uint64_t g_measuredItems = 0;

// Repetitions of a timed run, for its spread; one in bench_drive's callgrind runs
// (BENCH_ITEMS_FILE set), whose count does not vary between repetitions.
inline int Repeats(int timed) { return std::getenv("BENCH_ITEMS_FILE") ? 1 : timed; }

template <class Body>
[[gnu::noinline]] void MeasuredLoop(benchmark::State& state, int64_t itemsPerIteration, Body&& body) {
  for (auto _ : state) body();
  g_measuredItems += static_cast<uint64_t>(state.iterations() * itemsPerIteration);
}

}  // namespace bench
