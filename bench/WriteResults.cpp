// bench_results: writes bench/RESULTS.md from the JSON of bench_drive (Google Benchmark),
// bench_process and bench_window: the machine and date, then every figure beside its goal, then
// the hand-written findings (bench/findings.md) on what misses a goal and what it would take.
//
// Usage: bench_results --micro FILE --process FILE --findings FILE --out FILE [--window FILE] [--scaling FILE]
#include <unistd.h>

#include <algorithm>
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

// Google Benchmark writes NaN (not JSON) for the variation of a counter that is always 0: read
// it as null.
std::string WithoutNaN(std::string text) {
  for (const std::string nan : {": -NaN", ": NaN"})
    for (size_t at = text.find(nan); at != std::string::npos; at = text.find(nan, at))
      text.replace(at, nan.size(), ": null");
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
  // cpu_time (or real_time) in nanoseconds, whatever unit the run used.
  std::optional<double> Nanos(const std::string& name, const char* clock = "cpu_time") const {
    auto it = runs_.find(name);
    if (it == runs_.end()) return std::nullopt;
    const std::string unit = it->second.value("time_unit", "ns");
    const double scale = unit == "us" ? 1e3 : unit == "ms" ? 1e6 : unit == "s" ? 1e9 : 1;
    return it->second.value(clock, 0.0) * scale;
  }

 private:
  std::map<std::string, Json> runs_;
};

struct Row {
  std::string figure, measured, goal, verdict;
};

std::string Verdict(std::optional<bool> met) { return !met ? "—" : *met ? "met" : "**missed**"; }

// The scaling curves of bench_scaling: per case, the cost of one item at each size, in time and in
// instructions. Linear growth is a flat row; the verdict reads the instructions (the time of the
// largest sizes also pays for caches the work no longer fits in).
std::string ScalingTable(const Json& scaling) {
  if (!scaling.is_array() || scaling.empty()) return "";
  std::map<std::string, std::vector<const Json*>> byCase;
  std::vector<std::string> order;
  for (const Json& row : scaling) {
    const std::string name = row.value("case", std::string());
    if (!byCase.count(name)) order.push_back(name);
    byCase[name].push_back(&row);
  }
  std::ostringstream md;
  md << "## Costs against the size of the work\n\n"
     << "One item's cost (bench_scaling) at each size n: the toast's own objects beside n others, n toasts made or "
        "destroyed in one frame, one changed key committed among n. Time is the median of 7 batches (spread in "
        "brackets, marked † above 20 %); instructions are callgrind's, counted inside the batch only.\n\n"
     << "| case | n | time per item | instructions per item |\n|---|---|---|---|\n";
  for (const std::string& name : order) {
    std::optional<double> firstIr, lastIr;
    for (const Json* row : byCase[name]) {
      const double spread = row->value("spread", 0.0);
      md << "| " << name << " | " << row->value("n", 0) << " | " << Fixed(row->value("ns_per_item", 0.0) / 1000, 2)
         << " µs (" << Fixed(spread * 100, 0) << " %" << (spread > 0.2 ? " †" : "") << ") | ";
      if (row->contains("instructions_per_item")) {
        const double ir = (*row)["instructions_per_item"].get<double>();
        md << Fixed(ir, 0);
        if (!firstIr) firstIr = ir;
        lastIr = ir;
      } else {
        md << "not measured";
      }
      md << " |\n";
    }
    if (firstIr && lastIr)
      md << "| " << name << " | growth | | " << Fixed(*lastIr / *firstIr, 2) << "× from the smallest to the largest n ("
         << (*lastIr / *firstIr <= 1.5 ? "linear" : "**grows with n**") << ") |\n";
  }
  md << "\n";
  return md.str();
}

// A repeated figure: its median, and its spread across the repetitions, marked past 20 %.
std::string Repeated(const Json& stats, int decimals, const std::string& unit) {
  if (!stats.is_object() || !stats.contains("median")) return "not measured";
  const double median = stats["median"].get<double>();
  if (std::abs(median) * std::pow(10.0, decimals) < 1) return "≈ 0 " + unit;  // a spread of nothing means nothing
  std::string text = Fixed(median, decimals) + " " + unit;
  const double spread = stats.value("spread", 0.0) * 100;
  const int runs = stats.value("runs", 1);
  if (runs < 2) return text + " (one pair)";
  if (stats.value("marked", false)) return text + " (**spread " + Fixed(spread, 0) + " % over " + std::to_string(runs) + " pairs: > 20 %**)";
  return text + " (spread " + Fixed(spread, 0) + " %)";
}

std::optional<double> MedianOf(const Json& game, const char* figure) {
  if (!game.is_object() || !game.contains(figure) || !game[figure].is_object()) return std::nullopt;
  return game[figure].value("median", 0.0);
}

std::string MiB(const Json& memory, const char* key) {
  return memory.is_object() && memory.contains(key) ? Fixed(memory[key].get<double>() / 1024, 1) + " MiB" : "not measured";
}

std::string Split(const Json& game) {
  return "rasteriser threads " + Repeated(game.value("raster_threads_ms_per_frame", Json()), 2, "ms") + ", main thread " +
         Repeated(game.value("main_thread_ms_per_frame", Json()), 2, "ms") + ", other threads " +
         Repeated(game.value("other_threads_ms_per_frame", Json()), 2, "ms");
}

std::string Shares(const Json& profile) {
  if (!profile.is_object() || profile.empty()) return "not measured (no perf)";
  static const std::pair<const char*, const char*> kGroups[] = {
      {"game", "own executable"}, {"renderer", "own renderer module"}, {"physics", "Bullet"},
      {"gl_driver", "GL driver (Mesa, LLVM)"}, {"shaders", "compiled shaders"},
      {"kernel", "kernel"}, {"c_runtime", "C/C++ runtime"}, {"window_system", "SDL/X11"}, {"other", "other"}};
  std::string text;
  for (auto [key, name] : kGroups)
    if (profile.contains(key)) text += (text.empty() ? "" : ", ") + std::string(name) + " " + Fixed(profile[key].get<double>() * 100, 0) + " %";
  return text;
}

// The window's rows: our driving frame beside Godot 3's, both on llvmpipe on the same two
// processors, then the frame time at every phone shape, the soak and the layout check.
void WindowRows(const Json& window, std::vector<Row>& rows) {
  if (!window.is_object() || !window.value("available", false)) {
    rows.push_back({"Window: the desktop window's figures",
                    "skipped: " + (window.is_object() ? window.value("reason", std::string("not run")) : std::string("not run")),
                    "measured", "—"});
    return;
  }
  std::string cpus;
  for (const Json& cpu : window["processors"]) cpus += (cpus.empty() ? "" : ",") + std::to_string(cpu.get<int>());
  const std::string size = window.value("size", std::string("?"));
  const std::string where = " at " + size + ", Mesa llvmpipe (2 threads) on processors " + cpus;
  const std::string pairs = std::to_string(window.value("repetitions", 1)) + " pairs of runs " +
                            std::to_string(window.value("frames", 0)) + " frames apart";
  const std::string load = "load average " + Fixed(window.value("load_average_at_start", 0.0), 1) + " → " +
                           Fixed(window.value("load_average_at_end", 0.0), 1) + ", " +
                           Fixed(window.value("machine_busy_share", 0.0) * 100, 0) + " % of the machine busy";
  const Json ours = window.value("drive", Json::object());
  const Json godot = window.value("godot", Json());
  const bool peer = godot.is_object();
  const std::string noPeer = "Godot: " + window.value("godot_failure", std::string("not run"));

  auto context = [](const Json& game) {
    const std::string line = game.is_object() ? game.value("context", std::string()) : std::string();
    return line.empty() ? std::string("no line naming it in the log") : "\"" + line + "\"";
  };
  rows.push_back({"Window: the GL context each game's log names", "ours " + context(ours) + "; Godot 3 " +
                      (peer ? context(godot) + " (" + godot.value("version", std::string("?")) + ")" : noPeer),
                  "ours an OpenGL ES context",
                  Verdict(ours.value("context", std::string()).find("OpenGL ES") != std::string::npos)});

  std::optional<double> cpu = MedianOf(ours, "cpu_ms_per_frame"), peerCpu = MedianOf(godot, "cpu_ms_per_frame");
  std::string measured = "ours " + Repeated(ours.value("cpu_ms_per_frame", Json()), 2, "ms") + "; Godot 3 " +
                         (peer ? Repeated(godot.value("cpu_ms_per_frame", Json()), 2, "ms") : noPeer);
  std::optional<bool> half;
  const Json ratio = window.value("cpu_ratio_godot_to_ours", Json());
  if (ratio.is_object()) {
    // Pair by pair: each pair ran back to back under the same load.
    measured += "; Godot's over ours pair by pair " + Repeated(ratio, 1, "×");
    half = ratio["median"].get<double>() >= 2;
  } else if (cpu && peerCpu && *cpu > 0) {
    measured += " (Godot's is " + Fixed(*peerCpu / *cpu, 1) + "× ours)";
    half = *cpu <= *peerCpu / 2;
  }
  rows.push_back({"Window: CPU per driving frame, all threads of each process" + where + "; " + pairs + "; " + load,
                  measured, "≤ half of Godot 3's", Verdict(half)});
  rows.push_back({"Window: CPU per driving frame, ours alone (the same runs)", Repeated(ours.value("cpu_ms_per_frame", Json()), 2, "ms"),
                  "≤ 3 ms", Verdict(cpu ? std::optional<bool>(*cpu <= 3) : std::nullopt)});
  rows.push_back({"Window: wall time per driving frame (the same runs)",
                  "ours " + Repeated(ours.value("wall_ms_per_frame", Json()), 2, "ms") + "; Godot 3 " +
                      (peer ? Repeated(godot.value("wall_ms_per_frame", Json()), 2, "ms") : noPeer),
                  "reported", "—"});
  rows.push_back({"Window: the X server's (Xvfb's) CPU per driving frame, beside each game's" +
                      std::string(window.value("xvfb_pinned", false) ? " (pinned to the same processors)" : " (not found: not measured)"),
                  "with ours " + Repeated(ours.value("xvfb_cpu_ms_per_frame", Json()), 2, "ms") + "; with Godot 3 " +
                      (peer ? Repeated(godot.value("xvfb_cpu_ms_per_frame", Json()), 2, "ms") : noPeer),
                  "reported", "—"});
  rows.push_back({"Window: the driving frame's split by thread (its CPU in the shares of /proc/PID/task/*/stat over the long run's driving)",
                  "ours: " + Split(ours) + "; Godot 3: " + (peer ? Split(godot) : noPeer), "reported", "—"});
  rows.push_back({"Window: where the driving frames' CPU goes, by shared object (perf cpu-clock samples, long run less short run)",
                  "ours: " + Shares(ours.value("profile", Json())) + "; Godot 3: " + (peer ? Shares(godot.value("profile", Json())) : noPeer),
                  "reported", "—"});
  const Json instructions = window.value("instructions", Json::object());
  std::string counted = "not measured: " + instructions.value("reason", std::string("not run"));
  if (instructions.value("available", false)) {
    auto per = [&instructions](const char* key) {
      return instructions.contains(key) && instructions[key].is_number() ? Fixed(instructions[key].get<double>() / 1e6, 2) + " M"
                                                                         : std::string("not measured");
    };
    counted = "ours " + per("drive_per_frame") + "; Godot 3 " + per("godot_per_frame");
  }
  rows.push_back({"Window: instructions per driving frame (perf stat, user space, the same difference of two runs)", counted,
                  "beside the time", "—"});

  const Json memory = ours.value("memory", Json()), peerMemory = peer ? godot.value("memory", Json()) : Json();
  std::optional<bool> lighter;
  if (memory.is_object() && peerMemory.is_object())
    lighter = memory["pss_kb"].get<double>() <= peerMemory["pss_kb"].get<double>();
  auto sets = [](const Json& m) { return "RSS " + MiB(m, "rss_kb") + ", PSS " + MiB(m, "pss_kb") + ", USS " + MiB(m, "uss_kb"); };
  rows.push_back({"Window: memory while driving (/proc/PID/smaps_rollup, the long run's last sample before its end)",
                  "ours " + sets(memory) + "; Godot 3 " + (peer ? sets(peerMemory) : noPeer), "PSS ≤ Godot 3's", Verdict(lighter)});

  for (const Json& shape : window.value("shapes", Json::array())) {
    std::optional<double> wall = MedianOf(shape, "wall_ms_per_frame");
    rows.push_back({"Window: driving frame at " + shape.value("size", std::string("?")) + " (wall time; CPU beside it), ours",
                    Repeated(shape.value("wall_ms_per_frame", Json()), 2, "ms") + "; CPU " +
                        Repeated(shape.value("cpu_ms_per_frame", Json()), 2, "ms"),
                    "≤ 16.7 ms (60 fps)", Verdict(wall ? std::optional<bool>(*wall <= 1000.0 / 60) : std::nullopt)});
  }

  const Json soak = window.value("soak", Json::object());
  if (soak.contains("rss_at_end_kb")) {
    const double first = soak["rss_after_first_minute_kb"].get<double>() / 1024, end = soak["rss_at_end_kb"].get<double>() / 1024;
    rows.push_back({"Window: resident memory over " + Fixed(soak.value("driving_seconds", 0.0) / 60, 0) + " minutes of driving" + where,
                    Fixed(end, 1) + " MiB at the end; " + Fixed(first, 1) + " MiB after the first minute; peak " +
                        Fixed(soak.value("peak_rss_kb", 0.0) / 1024, 1) + " MiB",
                    "≤ 90 MB, flat", Verdict(end * 1024 * 1024 <= 90e6 && end - first < 2)});
  }
  if (window.contains("layout")) {
    const Json& layout = window["layout"];
    rows.push_back({"Layout check of every screen at every phone shape (drive-layout, reporting only)" + where,
                    Fixed(layout.value("wall_ms", 0.0) / 1000, 1) + " s, " + Fixed(layout.value("cpu_seconds", 0.0), 1) +
                        " s of CPU (exit " + std::to_string(layout.value("exit", -1)) + ")",
                    "reported", "—"});
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* key : {"--micro", "--process", "--findings", "--out"})
    if (!args.count(key)) {
      std::cerr << "usage: bench_results --micro FILE --process FILE --findings FILE --out FILE\n";
      return 2;
    }
  const Json microDoc = Json::parse(WithoutNaN(ReadText(args["--micro"])), nullptr, false);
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
    // The physics step is timed by the wall clock inside the frame: the frame's wall time goes with it.
    std::optional<double> frame = micro.Nanos(name, "real_time"), physics = micro.Value(name, "physics_us");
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
                    "0 per steady-state frame (event frames: next row)",
                    Verdict(allocating && frames ? std::optional<bool>(*allocating < *frames / 100) : std::nullopt)});
    std::optional<double> beyond = micro.Value(name, "allocs_beyond_toasts");
    std::optional<double> toasts = micro.Value(name, "toasts"), own = micro.Value(name, "toast_own_allocs");
    std::string events = none;
    if (beyond && toasts && own)
      events = Fixed(*beyond, 0) + " (at most " + Fixed(micro.Value(name, "most_allocs_beyond_toasts_in_a_frame").value_or(0), 0) +
               " in a frame; " + Fixed(*toasts, 0) + " toasts made, " + Fixed(*own, 0) + " allocations each of their own)";
    rows.push_back({std::string("Heap allocations in the event frames (banner loop, arrival trigger) beyond the toasts' own "
                                "instantiation, ") + scene + " scene",
                    events, "0", Verdict(beyond ? std::optional<bool>(*beyond == 0) : std::nullopt)});
  }
  {
    std::optional<double> ours = micro.Nanos("BM_PhysicsStepOneCar"), bullet = micro.Nanos("BM_BulletVehicleStepAlone");
    std::string measured = "ours " + us(ours ? std::optional<double>(*ours / 1e3) : std::nullopt, 2) + ", bare Bullet " +
                           us(bullet ? std::optional<double>(*bullet / 1e3) : std::nullopt, 2);
    if (ours && bullet) measured += " (ours " + Fixed(*ours / *bullet, 2) + "× Bullet's)";
    rows.push_back({"Physics step of one raycast-vehicle car on flat ground: the game's PhysicsWorld against the same "
                    "vehicle in bare Bullet, nothing of ours around it",
                    measured, "reported side by side", "—"});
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

  // The window's mixer on the audio thread: a 512-frame buffer lasts 11.6 ms.
  std::optional<double> mix = micro.Nanos("BM_SoundMixerRenderBuffer");
  std::optional<double> mixAllocs = micro.Value("BM_SoundMixerRenderBuffer", "allocs_per_op");
  rows.push_back({"Sound mixer, one 512-frame buffer with everything playing",
                  ns(mix) + (mixAllocs ? ", " + Fixed(*mixAllocs, 0) + " allocations" : ""),
                  "< 1 ms (a tenth of the buffer's time), no allocation",
                  Verdict(mix && mixAllocs ? std::optional<bool>(*mix < 1e6 && *mixAllocs == 0) : std::nullopt)});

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
                    us(perMessage, 3) + " per message", "≤ 0.7 µs",
                    Verdict(perMessage ? std::optional<bool>(*perMessage <= 0.7) : std::nullopt)});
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
                  "≤ 16 ms", Verdict(start ? std::optional<bool>(*start <= 16) : std::nullopt)});
  if (process.contains("drive_first_frame_libraries")) {
    const Json& libraries = process["drive_first_frame_libraries"];
    const Json& unwanted = libraries["window_or_network"];
    std::string list;
    for (const Json& name : unwanted) list += (list.empty() ? "" : ", ") + name.get<std::string>();
    rows.push_back({"Shared libraries a headless first-frame run loads",
                    std::to_string(libraries["count"].get<int>()) + "; of the window's, HTTP's or TLS's: " +
                        (unwanted.empty() ? std::string("none") : list),
                    "none of the window's (SDL, GL, X11, audio); TLS only when first used", Verdict(unwanted.empty())});
  }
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
    std::optional<double> frameRatio;
    if (menuFrame) frameRatio = peerFrame / (*menuFrame / 1e3);
    rows.push_back({"Peer: Godot " + godot.value("version", std::string("3")) + " headless, menu-scene frame, " + nodes,
                    Fixed(peerFrame, 2) + " µs; ours " + us(menuFrame ? std::optional<double>(*menuFrame / 1e3) : std::nullopt, 3) +
                        (frameRatio ? " (ratio " + Fixed(*frameRatio, 1) + "×)" : ""),
                    "ours ≥ 10× cheaper", Verdict(frameRatio ? std::optional<bool>(*frameRatio >= 10) : std::nullopt)});
    std::optional<double> startToExit = median("drive_first_frame_to_exit_ms");
    std::optional<double> startRatio;
    if (startToExit) startRatio = peerStart / *startToExit;
    rows.push_back({"Peer: process start to exit after the first frame (godot --quit; ours: first_frame.txt)",
                    Fixed(peerStart, 1) + " ms, peak RSS " + Fixed(godot["first_frame_peak_rss_kb"].get<double>() / 1024, 1) +
                        " MiB; ours " + (startToExit ? Fixed(*startToExit, 1) + " ms" : none) + ", " +
                        Fixed(process.value("drive_first_frame_peak_rss_kb", 0.0) / 1024, 1) + " MiB" +
                        (startRatio ? " (ratio " + Fixed(*startRatio, 1) + "×)" : ""),
                    "ours ≥ 10× faster", Verdict(startRatio ? std::optional<bool>(*startRatio >= 10) : std::nullopt)});
    const double peerPeak = std::max(godot.value("frame_loop_peak_rss_kb", 0.0), godot["first_frame_peak_rss_kb"].get<double>()) / 1024;
    std::optional<double> rssRatio;
    if (rss && *rss > 0) rssRatio = peerPeak / *rss;
    rows.push_back({"Peer: peak RSS, Godot running its menu scene for a minute against our full scripted round",
                    Fixed(peerPeak, 1) + " MiB; ours " + (rss ? Fixed(*rss, 1) + " MiB" : std::string("the round failed")) +
                        (rssRatio ? " (ratio " + Fixed(*rssRatio, 1) + "×)" : ""),
                    "ours ≥ 4× smaller", Verdict(rssRatio ? std::optional<bool>(*rssRatio >= 4) : std::nullopt)});
  } else {
    rows.push_back({"Peer: Godot 3 headless (godot3-server)", "skipped: " + godot.value("reason", std::string("not run")),
                    "reported side by side", "—"});
  }

  // 9: the window beside its peer (bench_window, under a display).
  WindowRows(args.count("--window") ? Json::parse(ReadText(args["--window"]), nullptr, false) : Json(), rows);

  std::ostringstream md;
  md << "# Benchmark results\n\n"
     << "Written by `make bench` (bench/WriteResults.cpp); do not edit by hand. Measured on " << Today() << ", "
     << sysconf(_SC_NPROCESSORS_ONLN) << " processors (nproc), CPU \"" << CpuModel()
     << "\", Release build. Timings are medians where a benchmark repeats; the machine may have been busy.\n\n"
     << "| Figure | Measured | Goal | |\n|---|---|---|---|\n";
  for (const Row& r : rows) md << "| " << r.figure << " | " << r.measured << " | " << r.goal << " | " << r.verdict << " |\n";
  md << "\n";
  if (args.count("--scaling")) md << ScalingTable(Json::parse(ReadText(args["--scaling"]), nullptr, false));
  md << ReadText(args["--findings"]);
  std::ofstream(args["--out"]) << md.str();
  std::cout << md.str();
  return 0;
}
