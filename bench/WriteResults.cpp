// bench_results: writes bench/RESULTS.md from the JSON of bench_drive (Google Benchmark) and
// bench_process: the machine and date, then every figure beside its goal, then the hand-written
// findings (bench/findings.md) on what misses a goal and what it would take.
//
// Usage: bench_results --micro FILE --process FILE --findings FILE --out FILE
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Benchmark results by name: the median of repeated ones, else the single run.
class Micro {
 public:
  explicit Micro(const Json& doc) {
    for (const Json& b : doc.value("benchmarks", Json::array())) {
      std::string name = b.value("name", "");
      const std::string aggregate = b.value("aggregate_name", "");
      if (b.value("run_type", "") == "aggregate") {
        if (aggregate != "median") continue;
        name = b.value("run_name", name);
      } else if (b.contains("repetitions") && b.value("repetitions", 1) > 1) {
        continue;  // the single repetitions of an aggregated benchmark
      }
      runs_[Base(name)] = b;
    }
  }
  // "BM_MenuSceneFrame/iterations:3600/repeats:5" -> "BM_MenuSceneFrame"; arguments stay.
  static std::string Base(std::string name) {
    for (const char* suffix : {"/iterations:", "/repeats:"}) {
      size_t at = name.find(suffix);
      if (at != std::string::npos) name = name.substr(0, at);
    }
    return name;
  }
  std::optional<double> Value(const std::string& name, const std::string& field) const {
    auto it = runs_.find(name);
    if (it == runs_.end() || !it->second.contains(field) || !it->second[field].is_number()) return std::nullopt;
    return it->second[field].get<double>();
  }
  // cpu_time in nanoseconds, whatever unit the run used.
  std::optional<double> Nanos(const std::string& name) const {
    auto it = runs_.find(name);
    if (it == runs_.end()) return std::nullopt;
    const std::string unit = it->second.value("time_unit", "ns");
    const double scale = unit == "us" ? 1e3 : unit == "ms" ? 1e6 : unit == "s" ? 1e9 : 1;
    return it->second.value("cpu_time", 0.0) * scale;
  }

 private:
  std::map<std::string, Json> runs_;
};

struct Row {
  std::string figure, measured, goal, verdict;
};

std::string Verdict(std::optional<bool> met) { return !met ? "—" : *met ? "met" : "**missed**"; }

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* key : {"--micro", "--process", "--findings", "--out"})
    if (!args.count(key)) {
      std::cerr << "usage: bench_results --micro FILE --process FILE --findings FILE --out FILE\n";
      return 2;
    }
  const Json microDoc = Json::parse(ReadText(args["--micro"]), nullptr, false);
  const Json process = Json::parse(ReadText(args["--process"]), nullptr, false);
  if (microDoc.is_discarded() || process.is_discarded()) {
    std::cerr << "bench_results: the benchmark output is not JSON\n";
    return 1;
  }
  const Micro micro(microDoc);
  std::vector<Row> rows;
  const std::string none = "not measured";
  auto us = [](std::optional<double> v, int d = 1) { return v ? Fixed(*v, d) + " µs" : std::string("not measured"); };
  auto ns = [](std::optional<double> v, int d = 1) { return v ? Fixed(*v, d) + " ns" : std::string("not measured"); };

  // 1, 2: frames.
  for (auto [name, scene] : {std::pair{"BM_MenuSceneFrame", "menu"}, std::pair{"BM_DrivingSceneFrame", "driving"}}) {
    std::optional<double> frame = micro.Nanos(name), physics = micro.Value(name, "physics_us");
    std::optional<double> without;
    if (frame && physics) without = *frame / 1e3 - *physics;
    rows.push_back({std::string("Frame, ") + scene + " scene, without physics", us(without, 2), "≤ 50 µs",
                    Verdict(without ? std::optional<bool>(*without <= 50) : std::nullopt)});
    rows.push_back({std::string("Physics step, ") + scene + " scene (apart)", us(physics, 2), "reported", "—"});
    std::optional<double> allocating = micro.Value(name, "frames_allocating");
    std::optional<double> frames = micro.Value(name, "frames");
    std::optional<double> most = micro.Value(name, "most_allocs_in_a_frame");
    std::string measured = none;
    if (allocating && frames && most)
      measured = Fixed(*frames - *allocating, 0) + " of " + Fixed(*frames, 0) + " frames allocate nothing; " +
                 Fixed(*allocating, 0) + " event frames allocate (at most " + Fixed(*most, 0) + ")";
    rows.push_back({std::string("Heap allocations per steady frame, ") + scene + " scene", measured,
                    "0 per steady-state frame (event frames: see the findings)",
                    Verdict(allocating && frames ? std::optional<bool>(*allocating < *frames / 100) : std::nullopt)});
  }

  // 3: the event bus beside signals2.
  std::optional<double> noRecord = micro.Nanos("BM_EventMgrCallEvent/0");
  std::optional<double> noRecordAllocs = micro.Value("BM_EventMgrCallEvent/0", "allocs_per_op");
  rows.push_back({"EventMgr.CallEvent, no record", ns(noRecord, 2) + (noRecordAllocs ? ", " + Fixed(*noRecordAllocs, 0) + " allocations" : ""),
                  "a few ns, no allocation",
                  Verdict(noRecord && noRecordAllocs ? std::optional<bool>(*noRecord < 10 && *noRecordAllocs == 0) : std::nullopt)});
  for (int n : {1, 10}) {
    const std::string arg = "/" + std::to_string(n);
    std::optional<double> bus = micro.Nanos("BM_EventMgrCallEvent" + arg), signals = micro.Nanos("BM_Signals2Call" + arg);
    std::string measured = ns(bus) + " (signals2: " + ns(signals) + ")";
    std::optional<bool> met;
    if (bus && signals) {
      measured += ", " + Fixed(*signals / *bus, 1) + "× faster";
      if (n == 10) met = *signals / *bus >= 5;
    }
    rows.push_back({"EventMgr.CallEvent, " + std::to_string(n) + (n == 1 ? " callback" : " callbacks"), measured,
                    n == 10 ? "≥ 5× faster than signals2" : "reported", Verdict(met)});
  }
  rows.push_back({"boost::signals2 call, no slot", ns(micro.Nanos("BM_Signals2Call/0")), "reported", "—"});

  // 4: singletons.
  std::optional<double> single = micro.Nanos("BM_SingletonClassInstance");
  std::optional<double> singleAllocs = micro.Value("BM_SingletonClassInstance", "allocs_per_op");
  rows.push_back({"Singleton Instance read (SingletonClass)", ns(single, 2), "≈ 1 ns, no lock, no allocation",
                  Verdict(single && singleAllocs ? std::optional<bool>(*single < 2 && *singleAllocs == 0) : std::nullopt)});
  rows.push_back({"Singleton Instance read (SingletonMono, a scene component)", ns(micro.Nanos("BM_SingletonMonoInstance"), 2),
                  "reported", "—"});

  // 5: the bridge.
  for (auto [name, where] : {std::pair{"BM_BridgeParseAndRouteInMenu", "in the menu scene"},
                             std::pair{"BM_BridgeParseAndRoute", "bridge and VIVO component alone"}}) {
    std::optional<double> rate = micro.Value(name, "items_per_second");
    std::optional<double> perMessage;
    if (rate && *rate > 0) perMessage = 1e6 / *rate;
    rows.push_back({std::string("Bridge: deliver, parse and route {\"iMsgId\":205,\"iPararm1\":1}, ") + where,
                    us(perMessage, 2) + " per message", "≤ 2 µs",
                    Verdict(perMessage ? std::optional<bool>(*perMessage <= 2) : std::nullopt)});
  }

  // 6: the preference flush.
  const std::string flush = "BM_PreferenceFlushOneKey";
  std::optional<double> p99 = micro.Value(flush, "p99_us"), syncs = micro.Value(flush, "main_thread_syncs");
  rows.push_back({"Preference flush of one changed key, main thread",
                  "p99 " + us(p99) + ", p50 " + us(micro.Value(flush, "p50_us")) + ", max " + us(micro.Value(flush, "max_us")) +
                      " over " + Fixed(micro.Value(flush, "flushes").value_or(0), 0) + " flushes",
                  "p99 ≤ 0.5 ms", Verdict(p99 ? std::optional<bool>(*p99 <= 500) : std::nullopt)});
  rows.push_back({"fsync/fdatasync on the main thread during those flushes",
                  syncs ? Fixed(*syncs, 0) + " (background thread: " + Fixed(micro.Value(flush, "syncs_elsewhere").value_or(0), 0) + ")" : none,
                  "0", Verdict(syncs ? std::optional<bool>(*syncs == 0) : std::nullopt)});

  // 7: start-up and memory.
  auto median = [&process](const char* key) -> std::optional<double> {
    if (!process.contains(key) || !process[key].contains("median")) return std::nullopt;
    return process[key]["median"].get<double>();
  };
  std::optional<double> start = median("drive_first_frame_ms");
  rows.push_back({"Start-up to the end of the first frame, headless (returning player)",
                  start ? Fixed(*start, 1) + " ms (median of " + std::to_string(process["drive_first_frame_ms"]["runs"].get<int>()) + ")" : none,
                  "< 50 ms", Verdict(start ? std::optional<bool>(*start < 50) : std::nullopt)});
  std::optional<double> lean = median("headless_runner_first_frame_ms");
  if (lean)
    rows.push_back({"The same, runner linked without the desktop player's libraries (bench_headless_runner)",
                    Fixed(*lean, 1) + " ms", "< 50 ms", Verdict(*lean < 50)});
  std::optional<double> freshStart = median("drive_first_frame_fresh_ms");
  rows.push_back({"Start-up to the end of the first frame, first start (new store file)",
                  freshStart ? Fixed(*freshStart, 1) + " ms" : none, "< 50 ms",
                  Verdict(freshStart ? std::optional<bool>(*freshStart < 50) : std::nullopt)});
  std::optional<double> rss;
  if (process.contains("drive_round") && process["drive_round"].value("exit", -1) == 0)
    rss = process["drive_round"]["peak_rss_kb"].get<double>() / 1024;
  rows.push_back({"Peak RSS of a full scripted round (start page → win → menu), headless",
                  rss ? Fixed(*rss, 1) + " MiB" : "the round failed", "< 40 MB",
                  Verdict(rss ? std::optional<bool>(*rss * 1024 * 1024 < 40e6) : std::nullopt)});

  // 8: the peer.
  const Json& godot = process.value("godot", Json::object());
  std::optional<double> menuFrame = micro.Nanos("BM_MenuSceneFrame");
  if (godot.value("available", false)) {
    const double peerFrame = godot["frame_us"].get<double>();
    const double peerStart = godot["first_frame_ms"]["median"].get<double>();
    const std::string nodes = std::to_string(godot["ui_nodes"].get<int>()) + " UI nodes (ours: " +
                              std::to_string(process.value("ui_nodes", 0)) + ")";
    rows.push_back({"Peer: Godot " + godot.value("version", std::string("3")) + " headless, menu-scene frame, " + nodes,
                    Fixed(peerFrame, 2) + " µs; ours " + us(menuFrame ? std::optional<double>(*menuFrame / 1e3) : std::nullopt, 2) +
                        (menuFrame ? " (ratio " + Fixed(peerFrame / (*menuFrame / 1e3), 1) + "×)" : ""),
                    "reported side by side", "—"});
    std::optional<double> startToExit = median("drive_first_frame_to_exit_ms");
    rows.push_back({"Peer: process start to exit after the first frame (godot --quit; ours: first_frame.txt)",
                    Fixed(peerStart, 1) + " ms, peak RSS " + Fixed(godot["first_frame_peak_rss_kb"].get<double>() / 1024, 1) +
                        " MiB; ours " + (startToExit ? Fixed(*startToExit, 1) + " ms" : none) + ", " +
                        Fixed(process.value("drive_first_frame_peak_rss_kb", 0.0) / 1024, 1) + " MiB" +
                        (startToExit ? " (ratio " + Fixed(peerStart / *startToExit, 1) + "×)" : ""),
                    "reported side by side", "—"});
  } else {
    rows.push_back({"Peer: Godot 3 headless (godot3-server)", "skipped: " + godot.value("reason", std::string("not run")),
                    "reported side by side", "—"});
  }

  std::ostringstream md;
  md << "# Benchmark results\n\n"
     << "Written by `make bench` (bench/WriteResults.cpp); do not edit by hand. Measured on " << Today() << ", "
     << sysconf(_SC_NPROCESSORS_ONLN) << " processors (nproc), CPU \"" << CpuModel()
     << "\", Release build. Timings are medians where a benchmark repeats; the machine may have been busy.\n\n"
     << "| Figure | Measured | Goal | |\n|---|---|---|---|\n";
  for (const Row& r : rows) md << "| " << r.figure << " | " << r.measured << " | " << r.goal << " | " << r.verdict << " |\n";
  md << "\n" << ReadText(args["--findings"]);
  std::ofstream(args["--out"]) << md.str();
  std::cout << md.str();
  return 0;
}
