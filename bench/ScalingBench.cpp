// bench_scaling: costs that must follow the work done, not the size of the scene. Each case does
// its work in a batch of `items` (one toast made beside n other objects, n toasts made in one
// frame, n toasts destroyed in one frame, one changed key committed in a store of n keys) and
// reports the cost per item; a flat row across n is linear growth. Every batch is timed as a
// whole (no clock read inside it), repeated, and given with its spread; the instructions per item
// come from callgrind, collecting only inside MeasuredBatch, so a loaded machine cannot move them.
//
//   bench_scaling --out FILE [--callgrind]     every case at n = 1, 10, 100, 1,000, 10,000
//   bench_scaling --case NAME --n N --once     one batch (what the callgrind runs execute)
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Instructions.h"
#include "engine/Component.h"
#include "engine/Host.h"
#include "engine/prefs/PreferenceStore.h"
#include "reliability/HeadlessGame.h"
#include "uiframework/Toast.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kSizes[] = {1, 10, 100, 1000, 10000};
constexpr int kRepeats = 7;

// A plain scene object's component, so the filler objects are what a scene holds: objects with
// components that every walk of the world would visit.
class Filler : public engine::Component {};

// The work of one case, set up beside its scene; `batch` runs the measured part and returns the
// number of items it did; `reset` undoes it (not measured).
struct Case {
  std::function<int()> batch;
  std::function<void()> reset;
};

// Only this function's instructions are collected under callgrind (--toggle-collect).
[[gnu::noinline]] int MeasuredBatch(const Case& work) { return work.batch(); }

void Frame(engine::Host& host) { host.Frame(kFrame); }

void DestroyToasts(engine::Host& host) {
  for (Toast* toast : host.world.FindAll<Toast>()) host.world.Destroy(&toast->object());
  host.world.FlushDestroyed();
}

void AddFillers(engine::Host& host, int n) {
  for (int i = 0; i < n; ++i) host.world.CreateObject("Filler")->AddComponent<Filler>();
}

struct Setup {
  std::unique_ptr<HeadlessGame> game;
  std::filesystem::path storeDir;
  std::unique_ptr<engine::PreferenceStore> store;
  Case work;
  ~Setup() {
    store.reset();
    if (!storeDir.empty()) std::filesystem::remove_all(storeDir);
  }
};

constexpr int kToastsBesideScene = 16;

// The menu scene, as the player sees it, with `fillers` more objects beside it.
std::unique_ptr<HeadlessGame> Menu(int fillers) {
  auto game = std::make_unique<HeadlessGame>(nlohmann::ordered_json::object());
  if (game->Play("wait 5\nwait 10\n") != 0) {
    std::fprintf(stderr, "bench_scaling: the menu was not reached: %s\n", game->failure.c_str());
    std::exit(2);
  }
  AddFillers(game->host, fillers);
  Frame(game->host);
  return game;
}

std::optional<Case> MakeCase(std::string_view name, int n, Setup& setup) {
  if (name == "toast_beside_objects") {
    setup.game = Menu(n);
    engine::Host& host = setup.game->host;
    return Case{[] {
                  for (int i = 0; i < kToastsBesideScene; ++i) Toast::showToast("beside", ToastLength::LENGTH_SHORT);
                  return kToastsBesideScene;
                },
                [&host] { DestroyToasts(host); }};
  }
  if (name == "toasts_in_one_frame") {
    setup.game = Menu(0);
    engine::Host& host = setup.game->host;
    return Case{[n] {
                  for (int i = 0; i < n; ++i) Toast::showToast("many", ToastLength::LENGTH_SHORT);
                  return n;
                },
                [&host] { DestroyToasts(host); }};
  }
  if (name == "toasts_destroyed_in_one_frame") {
    // Each toast holds its fade routine: the destruction stops n routines among n.
    setup.game = Menu(0);
    engine::Host& host = setup.game->host;
    auto make = [&host, n] {
      for (int i = 0; i < n; ++i) Toast::showToast("gone", ToastLength::LENGTH_SHORT);
      Frame(host);
    };
    make();
    return Case{[&host, n] {
                  DestroyToasts(host);
                  return n;
                },
                make};
  }
  if (name == "commit_one_key_among") {
    setup.storeDir = std::filesystem::temp_directory_path() / ("drive-bench-scaling-" + std::to_string(getpid()));
    std::filesystem::remove_all(setup.storeDir);
    std::filesystem::create_directories(setup.storeDir);
    setup.store = std::make_unique<engine::PreferenceStore>(setup.storeDir / "prefs.sqlite");
    engine::PreferenceStore& store = *setup.store;
    for (int i = 0; i < n; ++i) store.SetString("key" + std::to_string(i), "a value of the size the game stores");
    store.Commit();
    constexpr int kCommits = 64;
    return Case{[&store] {
                  static int counter = 0;
                  for (int i = 0; i < kCommits; ++i) {
                    store.SetInt("game_time", ++counter);
                    store.Commit();
                  }
                  return kCommits;
                },
                [] {}};
  }
  return std::nullopt;
}

constexpr std::string_view kCases[] = {"toast_beside_objects", "toasts_in_one_frame", "toasts_destroyed_in_one_frame",
                                       "commit_one_key_among"};

struct Timing {
  double nsPerItem = 0;  // median over the repeats
  double spread = 0;     // (max - min) / median
  int items = 0;
};

Timing TimeCase(std::string_view name, int n) {
  Setup setup;
  std::optional<Case> work = MakeCase(name, n, setup);
  std::vector<double> perItem;
  int items = 0;
  for (int r = 0; r < kRepeats + 1; ++r) {
    const Clock::time_point start = Clock::now();
    items = MeasuredBatch(*work);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    work->reset();
    if (r > 0) perItem.push_back(ns / items);  // the first batch warms the caches and the lists
  }
  std::sort(perItem.begin(), perItem.end());
  const double median = perItem[perItem.size() / 2];
  return Timing{median, (perItem.back() - perItem.front()) / median, items};
}

// Instructions per item of one batch, from a callgrind run of this program that collects only
// inside MeasuredBatch; nullopt when valgrind is missing or the run failed.
std::optional<double> InstructionsPerItem(const std::string& self, std::string_view name, int n, int items) {
  bench::CallgrindOptions options;
  options.toggle = "*MeasuredBatch*";
  options.run.capture = bench::Capture::Stderr;
  const std::optional<bench::CallgrindRun> run =
      bench::RunUnderCallgrind({self, "--case", std::string(name), "--n", std::to_string(n), "--once"}, options);
  if (!run) return std::nullopt;
  return run->instructions / items;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  int onlyN = 0;
  bool once = false, callgrind = false;
  std::string outFile;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--case" && i + 1 < argc)
      only = argv[++i];
    else if (arg == "--n" && i + 1 < argc)
      onlyN = std::atoi(argv[++i]);
    else if (arg == "--once")
      once = true;
    else if (arg == "--callgrind")
      callgrind = true;
    else if (arg == "--out" && i + 1 < argc)
      outFile = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_scaling --out FILE [--callgrind] | --case NAME --n N --once\n");
      return 2;
    }
  }
  if (once) {
    Setup setup;
    std::optional<Case> work = MakeCase(only, onlyN, setup);
    if (!work) {
      std::fprintf(stderr, "bench_scaling: no case %s\n", only.c_str());
      return 2;
    }
    MeasuredBatch(*work);
    return 0;
  }
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::string_view name : kCases)
    for (int n : kSizes) {
      const Timing t = TimeCase(name, n);
      nlohmann::ordered_json row = {
          {"case", name}, {"n", n}, {"items", t.items}, {"ns_per_item", t.nsPerItem}, {"spread", t.spread}};
      if (callgrind)
        if (std::optional<double> ir = InstructionsPerItem(self, name, n, t.items)) row["instructions_per_item"] = *ir;
      std::fprintf(stderr, "%s n=%d: %.0f ns per item (spread %.0f %%)\n", std::string(name).c_str(), n, t.nsPerItem,
                   t.spread * 100);
      rows.push_back(row);
    }
  if (outFile.empty()) {
    std::printf("%s\n", rows.dump(2).c_str());
  } else {
    std::ofstream(outFile) << rows.dump(2) << "\n";
  }
  return 0;
}
