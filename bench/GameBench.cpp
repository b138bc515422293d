// Frame cost of the headless game in its steady state: the menu scene (window group, currency
// labels, stamina panel ticking, banner loop running) and the driving scene on the autopilot
// (labels, triggers, the vehicle), with the physics step timed apart and the heap allocations of
// every frame counted. The toasts the arrival triggers make are instantiated from their template
// by design; their own allocations (one toast made and shown in a frame of its own, in the same
// game) are told apart from the rest of such a frame. The game is set up as the drive executable
// sets it up and played to the scene by a runner script.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/Host.h"
#include "engine/ui/RectTransform.h"
#include "level/ArriveToast.h"
#include "reliability/HeadlessGame.h"
#include "ui/framework/Toast.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// The official start page leads to the menu about 4 s after the start.
constexpr std::string_view kToMenu = "wait 5\nwait 10\n";
constexpr std::string_view kToDriving =
    "wait 5\nclick MenuWnd/StartBtn\nwait 0.5\nclick Level1\nwait 3\nautopilot on\nwait 2\n";

// One frame in Host::Frame's order (World.h), with the physics step timed on its own.
Clock::duration FrameWithPhysicsTimed(engine::Host& h) {
  h.clock.Advance(kFrame);
  h.localClock.Advance(kFrame);
  if (engine::AndroidSide* side = h.android()) side->Poll();
  h.http.Poll();
  h.world.ProcessSceneLoads();
  const Clock::time_point physicsStart = Clock::now();
  h.physics.Step(h.clock.deltaTime());
  const Clock::duration physics = Clock::now() - physicsStart;
  h.world.RunUpdates();
  h.world.RunRoutines();
  h.world.RunDelayedCalls();
  h.world.FlushDestroyed();
  h.prefs->Commit();
  return physics;
}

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
      FrameWithPhysicsTimed(host);
    }
    if (!watch.Fired()) return bench::CountingAllocator::count();
  }
  return 0;
}

void SteadyFrames(benchmark::State& state, std::string_view script) {
  HeadlessGame game(nlohmann::ordered_json::object());
  if (game.Play(script) != 0) {
    state.SkipWithError(("the script did not reach the scene: " + game.failure).c_str());
    return;
  }
  engine::Host& host = game.host;
  ToastWatch watch(host.world);
  const uint64_t toastOwn = ToastOwnAllocations(host, watch);
  Clock::duration physics{};
  uint64_t allocations = 0, framesAllocating = 0, mostInOneFrame = 0, toasts = 0, beyondToasts = 0, mostBeyond = 0;
  for (auto _ : state) {
    bench::CountingAllocator::Reset();
    {
      bench::CountAllocations counting;
      physics += FrameWithPhysicsTimed(host);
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
  state.counters["physics_us"] = std::chrono::duration<double, std::micro>(physics).count() / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["frames"] = frames;
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["most_allocs_in_a_frame"] = static_cast<double>(mostInOneFrame);
  state.counters["toasts"] = static_cast<double>(toasts);
  state.counters["toast_own_allocs"] = static_cast<double>(toastOwn);
  state.counters["allocs_beyond_toasts"] = static_cast<double>(beyondToasts);
  state.counters["most_allocs_beyond_toasts_in_a_frame"] = static_cast<double>(mostBeyond);
  state.counters["ui_objects"] = CountUiObjects(host.world);
  state.counters["scene"] = host.world.currentSceneIndex();
}

// A minute of menu frames: 60 stamina ticks and two banner loops.
void BM_MenuSceneFrame(benchmark::State& state) { SteadyFrames(state, kToMenu); }
BENCHMARK(BM_MenuSceneFrame)->Iterations(3600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Twenty seconds of driving on the autopilot, short of the finish.
void BM_DrivingSceneFrame(benchmark::State& state) { SteadyFrames(state, kToDriving); }
BENCHMARK(BM_DrivingSceneFrame)->Iterations(1200)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
