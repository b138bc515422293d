// The game's small hot paths: raising an event on the bus (beside boost::signals2 doing the same
// work), reading a singleton, parsing and routing one Android reply, and flushing one changed
// preference to its SQLite file.
#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bench/Measured.h"
#include "bench/SyncCounter.h"
#include "boot/GameEntry.h"
#include "core/EventMgr.h"
#include "core/LevelMgr.h"
#include "engine/AndroidSide.h"
#include "engine/Host.h"
#include "platform/CommonSDKHelper.h"
#include "reliability/HeadlessGame.h"
#include "uiframework/UIMgr.h"

namespace {

constexpr EventIDEnum kEvent = EventIDEnum::TimeSecondChange;
int g_raised = 0;
char g_keys[10];  // the identities of the bus callbacks

// Allocations per iteration of the loop just ended, as a counter.
void ReportAllocations(benchmark::State& state) {
  state.counters["allocs_per_op"] = static_cast<double>(bench::CountingAllocator::count()) /
                                    static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_EventMgrCallEvent(benchmark::State& state) {
  EventMgr::ResetForTests();
  for (int i = 0; i < state.range(0); ++i)
    EventMgr::AddHandler(kEvent, EventHandler<>(nullptr, &g_keys[i], [] { ++g_raised; }));
  bench::CountingAllocator::Reset();
  {
    bench::CountAllocations counting;
    bench::MeasuredLoop(state, 1, [] { EventMgr::CallEvent(kEvent); });
  }
  ReportAllocations(state);
  benchmark::DoNotOptimize(g_raised);
  EventMgr::ResetForTests();
}
// 0: an id with no record.
BENCHMARK(BM_EventMgrCallEvent)->Arg(0)->Arg(1)->Arg(10)->Repetitions(bench::Repeats(5));

void BM_Signals2Call(benchmark::State& state) {
  boost::signals2::signal<void()> signal;
  for (int i = 0; i < state.range(0); ++i) signal.connect([] { ++g_raised; });
  bench::CountingAllocator::Reset();
  {
    bench::CountAllocations counting;
    bench::MeasuredLoop(state, 1, [&signal] { signal(); });
  }
  ReportAllocations(state);
  benchmark::DoNotOptimize(g_raised);
}
BENCHMARK(BM_Signals2Call)->Arg(0)->Arg(1)->Arg(10)->Repetitions(bench::Repeats(5));

void BM_SingletonClassInstance(benchmark::State& state) {
  LevelMgr::Instance();
  bench::CountingAllocator::Reset();
  {
    bench::CountAllocations counting;
    bench::MeasuredLoop(state, 1, [] { benchmark::DoNotOptimize(LevelMgr::Instance()); });
  }
  ReportAllocations(state);
}
BENCHMARK(BM_SingletonClassInstance)->Repetitions(bench::Repeats(5));

void BM_SingletonMonoInstance(benchmark::State& state) {
  engine::Host host;
  UIMgr::Instance();
  bench::CountingAllocator::Reset();
  {
    bench::CountAllocations counting;
    bench::MeasuredLoop(state, 1, [] { benchmark::DoNotOptimize(UIMgr::Instance()); });
  }
  ReportAllocations(state);
}
BENCHMARK(BM_SingletonMonoInstance)->Repetitions(bench::Repeats(5));

// The reply of a watched video, as the Android side delivers it to the receiver object by name,
// drained and routed to the VIVO component at the next frame. A batch of replies per frame keeps
// the frame's own cost out of the figure (BM_BridgeEmptyFrame measures it alone).
constexpr int kRepliesPerFrame = 100;

class BridgeHost {
 public:
  BridgeHost() {
    GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
    GameEntry::VIVOSDK->ADVideoCallback = [](int code) { g_raised += code; };
    host.Frame(1 / 60.0);
  }
  engine::Host host;
};

void BM_BridgeParseAndRoute(benchmark::State& state) {
  BridgeHost bridge;
  const std::string reply = R"({"iMsgId":205,"iPararm1":1})";
  bench::MeasuredLoop(state, kRepliesPerFrame, [&bridge, &reply] {
    for (int i = 0; i < kRepliesPerFrame; ++i)
      bridge.host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation, reply);
    bridge.host.Frame(1 / 60.0);
  });
  state.SetItemsProcessed(state.iterations() * kRepliesPerFrame);
  benchmark::DoNotOptimize(g_raised);
}
BENCHMARK(BM_BridgeParseAndRoute)->Unit(benchmark::kMicrosecond)->Repetitions(bench::Repeats(5));

// Plays the whole game to its menu, then sends `count` copies of `reply` in each measured frame.
// Returns the scene the game is in at the end (-1 when the menu was not reached).
int FloodTheMenu(benchmark::State& state, const std::string& reply, int count) {
  HeadlessGame game(nlohmann::ordered_json::object());
  if (game.Play("wait 5\n") != 0) {
    state.SkipWithError(("the script did not reach the menu: " + game.failure).c_str());
    return -1;
  }
  bench::MeasuredLoop(state, count, [&game, &reply, count] {
    for (int i = 0; i < count; ++i)
      game.host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation, reply);
    game.host.Frame(1 / 60.0);
  });
  state.SetItemsProcessed(state.iterations() * count);
  return game.host.world.currentSceneIndex();
}

// The same replies in the menu scene of the whole game, where the delivery by name has every
// scene object to look through.
void BM_BridgeParseAndRouteInMenu(benchmark::State& state) {
  FloodTheMenu(state, R"({"iMsgId":205,"iPararm1":1})", kRepliesPerFrame);
}
BENCHMARK(BM_BridgeParseAndRouteInMenu)->Unit(benchmark::kMicrosecond)->Repetitions(bench::Repeats(5));

// A flood of late start-up replies in the menu: 20,000 repeats of the ad-init answer arrive in
// one frame. Each is parsed, routed and dropped by the start page, whose chain has moved on.
void BM_LateChainRepliesInOneFrame(benchmark::State& state) {
  int scene = FloodTheMenu(state, R"({"iMsgId":201,"iPararm1":1})", 20000);
  if (scene >= 0) state.counters["scene"] = scene;
}
BENCHMARK(BM_LateChainRepliesInOneFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->Repetitions(bench::Repeats(5));

void BM_BridgeEmptyFrame(benchmark::State& state) {
  BridgeHost bridge;
  bench::MeasuredLoop(state, 1, [&bridge] { bridge.host.Frame(1 / 60.0); });
}
BENCHMARK(BM_BridgeEmptyFrame)->Repetitions(bench::Repeats(5));

// One changed key flushed, as the play-time counter does every second: the time the main thread
// spends in Flush, with its percentiles, and the syncs the main thread made.
void BM_PreferenceFlushOneKey(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("drive-bench-prefs-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  uint64_t mainThreadSyncs = 0, allSyncs = 0;
  {
    engine::PreferenceStore store(dir / "prefs.sqlite");
    for (int i = 0; i < 20; ++i) store.SetString("key" + std::to_string(i), "a value of the size the game stores");
    store.Flush();
    const uint64_t syncsBefore = bench::SyncCounter::onThisThread();
    const uint64_t allBefore = bench::SyncCounter::total();
    int counter = 0;
    // Each flush is timed on its own for the percentiles: a flush is microseconds, a clock read tens
    // of nanoseconds.
    bench::MeasuredLoop(state, 1, [&store, &counter, &micros] {
      store.SetInt("game_time", ++counter);
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(store.Flush());
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    });
    mainThreadSyncs = bench::SyncCounter::onThisThread() - syncsBefore;
    allSyncs = bench::SyncCounter::total() - allBefore;
  }
  std::filesystem::remove_all(dir);
  std::sort(micros.begin(), micros.end());
  auto at = [&micros](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["main_thread_syncs"] = static_cast<double>(mainThreadSyncs);
  state.counters["syncs_elsewhere"] = static_cast<double>(allSyncs - mainThreadSyncs);
  state.counters["flushes"] = static_cast<double>(micros.size());
}
BENCHMARK(BM_PreferenceFlushOneKey)->Iterations(20000)->Unit(benchmark::kMicrosecond)->Repetitions(bench::Repeats(5));

}  // namespace
