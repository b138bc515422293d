// Frame cost of the headless game in its steady state: the menu scene (window group, currency
// labels, stamina panel ticking, banner loop running) and the driving scene on the autopilot
// (labels, triggers, the vehicle). The time is taken over batches of a second of frames (whole
// Host::Frame calls, no clock read between them); the instructions per frame, and the physics
// step's share of them, come from bench_drive's callgrind run of the same loop. The heap
// allocations of every frame are counted in a run of their own over the same frames, so that the
// counting costs nothing in the timed one. The toasts the arrival triggers make are instantiated
// from their template by design; their own allocations (one toast made and shown in a frame of
// its own, in the same game) are told apart from the rest of such a frame. The game is set up as
// the drive executable sets it up and played to the scene by a runner script.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/Measured.h"
#include "engine/Host.h"
#include "engine/ui/RectTransform.h"
#include "level/ArriveToast.h"
#include "reliability/HeadlessGame.h"
#include "uiframework/Toast.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerBatch = 60;

// The official start page leads to the menu about 4 s after the start.
constexpr std::string_view kToMenu = "wait 5\nwait 10\n";
constexpr std::string_view kToDriving =
    "wait 5\nclick MenuWnd/StartBtn\nwait 0.5\nclick Level1\nwait 3\nautopilot on\nwait 2\n";

int CountUiObjects(const engine::World& world) {
  int n = 0;
  world.VisitObjects([&n](engine::Object& o) { n += o.GetComponent<engine::RectTransform>() != nullptr; });
  return n;
}

// The arrival triggers' last toast times: a change means the frame made a toast.
struct ToastWatch {
  explicit ToastWatch(engine::World& world) : triggers(world.FindAll<ArriveToast>()) {
    for (ArriveToast* t : triggers) last.push_back(t->lastTriggerTime);
  }
  bool Fired() {
    bool fired = false;
    for (size_t i = 0; i < triggers.size(); ++i)
      if (triggers[i]->lastTriggerTime != last[i]) fired = true, last[i] = triggers[i]->lastTriggerTime;
    return fired;
  }
  std::vector<ArriveToast*> triggers;
  std::vector<float> last;
};

// One toast of the first trigger, made and shown in a frame in which no trigger fires: the
// allocations of its own instantiation.
uint64_t ToastOwnAllocations(engine::Host& host, ToastWatch& watch) {
  if (watch.triggers.empty()) return 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    bench::CountingAllocator::Reset();
    {
      bench::CountAllocations counting;
      Toast::MakeToast(watch.triggers.front()->toastObj);
      host.Frame(kFrame);
    }
    if (!watch.Fired()) return bench::CountingAllocator::count();
  }
  return 0;
}

// The game played to the scene; nullptr (and the benchmark skipped) when the script failed.
std::unique_ptr<HeadlessGame> PlayTo(benchmark::State& state, std::string_view script) {
  auto game = std::make_unique<HeadlessGame>(nlohmann::ordered_json::object());
  if (game->Play(script) != 0) {
    state.SkipWithError(("the script did not reach the scene: " + game->failure).c_str());
    return nullptr;
  }
  return game;
}

// Each iteration is a second of frames, timed as one batch.
void SteadyFrames(benchmark::State& state, std::string_view script) {
  std::unique_ptr<HeadlessGame> game = PlayTo(state, script);
  if (!game) return;
  engine::Host& host = game->host;
  bench::MeasuredLoop(state, kFramesPerBatch, [&host] {
    for (int i = 0; i < kFramesPerBatch; ++i) host.Frame(kFrame);
  });
  state.counters["frames_per_iteration"] = kFramesPerBatch;
  state.counters["ui_objects"] = CountUiObjects(host.world);
  state.counters["scene"] = host.world.currentSceneIndex();
}

// The same frames, each counted for its heap allocations (its time is not a figure).
void FrameAllocations(benchmark::State& state, std::string_view script) {
  std::unique_ptr<HeadlessGame> game = PlayTo(state, script);
  if (!game) return;
  engine::Host& host = game->host;
  ToastWatch watch(host.world);
  const uint64_t toastOwn = ToastOwnAllocations(host, watch);
  uint64_t allocations = 0, framesAllocating = 0, mostInOneFrame = 0, toasts = 0, beyondToasts = 0, mostBeyond = 0;
  for (auto _ : state) {
    bench::CountingAllocator::Reset();
    {
      bench::CountAllocations counting;
      host.Frame(kFrame);
    }
    const uint64_t made = bench::CountingAllocator::count();
    allocations += made;
    framesAllocating += made > 0;
    mostInOneFrame = std::max(mostInOneFrame, made);
    const bool toasted = watch.Fired();
    toasts += toasted;
    const uint64_t beyond = toasted ? made - std::min(made, toastOwn) : made;
    beyondToasts += beyond;
    mostBeyond = std::max(mostBeyond, beyond);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["frames"] = frames;
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["most_allocs_in_a_frame"] = static_cast<double>(mostInOneFrame);
  state.counters["toasts"] = static_cast<double>(toasts);
  state.counters["toast_own_allocs"] = static_cast<double>(toastOwn);
  state.counters["allocs_beyond_toasts"] = static_cast<double>(beyondToasts);
  state.counters["most_allocs_beyond_toasts_in_a_frame"] = static_cast<double>(mostBeyond);
}

// A minute of menu frames: 60 stamina ticks and two banner loops.
void BM_MenuSceneFrame(benchmark::State& state) { SteadyFrames(state, kToMenu); }
BENCHMARK(BM_MenuSceneFrame)->Iterations(60)->Repetitions(bench::Repeats(5))->Unit(benchmark::kMicrosecond);
void BM_MenuSceneAllocations(benchmark::State& state) { FrameAllocations(state, kToMenu); }
BENCHMARK(BM_MenuSceneAllocations)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// Twenty seconds of driving on the autopilot, short of the finish.
void BM_DrivingSceneFrame(benchmark::State& state) { SteadyFrames(state, kToDriving); }
BENCHMARK(BM_DrivingSceneFrame)->Iterations(20)->Repetitions(bench::Repeats(5))->Unit(benchmark::kMicrosecond);
void BM_DrivingSceneAllocations(benchmark::State& state) { FrameAllocations(state, kToDriving); }
BENCHMARK(BM_DrivingSceneAllocations)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
