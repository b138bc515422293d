// bench_results: writes bench/RESULTS.md from the JSON of bench_drive (Google Benchmark),
// bench_process and bench_window: the machine and date, then every figure beside its goal, then
// the hand-written findings (bench/findings.md) on what misses a goal and what it would take.
//
// Usage: bench_results --micro FILE --process FILE --findings FILE --out FILE [--window FILE] [--scaling FILE]
#include <nlohmann/json.hpp>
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

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "unknown" : one;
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
    for (const Json& b : doc.value("benchmarks", Json::array()))
      if (b.value("run_type", "") == "iteration" && b.value("repetitions", 1) > 1)
        repeats_[Base(b.value("run_name", b.value("name", "")))].push_back(b.value("real_time", 0.0));
    const Json instructions = doc.value("instructions", Json::object());
    for (const auto& [name, counts] : instructions.items()) instructions_[name] = counts;
  }
  // (max - min) / median of the repetitions' real times; nullopt for a benchmark run once.
  std::optional<double> Spread(const std::string& name) const {
    auto it = repeats_.find(name);
    if (it == repeats_.end() || it->second.size() < 2) return std::nullopt;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    const double median = t[t.size() / 2];
    return median > 0 ? std::optional<double>((t.back() - t.front()) / median) : std::nullopt;
  }
  // callgrind's instructions per item of the measured loop (bench_drive's "instructions").
  std::optional<double> Instructions(const std::string& name, const char* field = "per_item") const {
    auto it = instructions_.find(name);
    if (it == instructions_.end() || !it->second.contains(field)) return std::nullopt;
    return it->second[field].get<double>();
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
  std::map<std::string, std::vector<double>> repeats_;
  std::map<std::string, Json> instructions_;
};

// " (spread 12 %)", with † above 20 %: the figure moved more than that between repetitions.
std::string SpreadNote(std::optional<double> spread) {
  if (!spread) return "";
  return " (spread " + Fixed(*spread * 100, 0) + " %" + (*spread > 0.2 ? " †" : "") + ")";
}

std::string Count(double n) {
  std::string digits = Fixed(n, 0), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string IrNote(std::optional<double> ir) {
  return ir ? ", " + Count(*ir) + " instructions" : ", instructions not measured";
}

// A repeated process figure {median, min, max, runs}: its median and spread.
std::optional<double> MedianOf(const Json& summary) {
  if (!summary.is_object() || !summary.contains("median")) return std::nullopt;
  return summary["median"].get<double>();
}
std::optional<double> SpreadOf(const Json& summary) {
  std::optional<double> median = MedianOf(summary);
  if (!median || *median <= 0) return std::nullopt;
  return (summary["max"].get<double>() - summary["min"].get<double>()) / *median;
}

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
  if (stats.value("marked", false))
    return text + " (**spread " + Fixed(spread, 0) + " % over " + std::to_string(runs) + " pairs: > 20 %**)";
  return text + " (spread " + Fixed(spread, 0) + " %)";
}

std::optional<double> MedianOf(const Json& game, const char* figure) {
  if (!game.is_object() || !game.contains(figure) || !game[figure].is_object()) return std::nullopt;
  return game[figure].value("median", 0.0);
}

std::string MiB(const Json& memory, const char* key) {
  return memory.is_object() && memory.contains(key) ? Fixed(memory[key].get<double>() / 1024, 1) + " MiB"
                                                    : "not measured";
}

std::string Split(const Json& game) {
  return "rasteriser threads " + Repeated(game.value("raster_threads_ms_per_frame", Json()), 2, "ms") +
         ", main thread " + Repeated(game.value("main_thread_ms_per_frame", Json()), 2, "ms") + ", other threads " +
         Repeated(game.value("other_threads_ms_per_frame", Json()), 2, "ms");
}

std::string Shares(const Json& profile) {
  if (!profile.is_object() || profile.empty()) return "not measured (no perf)";
  static const std::pair<const char*, const char*> kGroups[] = {{"game", "own executable"},
                                                                {"renderer", "own renderer module"},
                                                                {"physics", "Bullet"},
                                                                {"gl_driver", "GL driver (Mesa, LLVM)"},
                                                                {"shaders", "compiled shaders"},
                                                                {"kernel", "kernel"},
                                                                {"c_runtime", "C/C++ runtime"},
                                                                {"window_system", "SDL/X11"},
                                                                {"other", "other"}};
  std::string text;
  for (auto [key, name] : kGroups)
    if (profile.contains(key))
      text += (text.empty() ? "" : ", ") + std::string(name) + " " + Fixed(profile[key].get<double>() * 100, 0) + " %";
  return text;
}

// The window's rows: our driving frame beside Godot 3's, both on llvmpipe on the same two
// processors, then the frame time at every phone shape, the soak and the layout check.
void WindowRows(const Json& window, std::vector<Row>& rows) {
  if (!window.is_object() || !window.value("available", false)) {
    rows.push_back(
        {"Window: the desktop window's figures",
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
  rows.push_back({"Window: the GL context each game's log names",
                  "ours " + context(ours) + "; Godot 3 " +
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
  rows.push_back({"Window: CPU per driving frame, ours alone (the same runs)",
                  Repeated(ours.value("cpu_ms_per_frame", Json()), 2, "ms"), "≤ 3 ms",
                  Verdict(cpu ? std::optional<bool>(*cpu <= 3) : std::nullopt)});
  rows.push_back({"Window: wall time per driving frame (the same runs)",
                  "ours " + Repeated(ours.value("wall_ms_per_frame", Json()), 2, "ms") + "; Godot 3 " +
                      (peer ? Repeated(godot.value("wall_ms_per_frame", Json()), 2, "ms") : noPeer),
                  "reported", "—"});
  rows.push_back({"Window: the X server's (Xvfb's) CPU per driving frame, beside each game's" +
                      std::string(window.value("xvfb_pinned", false) ? " (pinned to the same processors)"
                                                                     : " (not found: not measured)"),
                  "with ours " + Repeated(ours.value("xvfb_cpu_ms_per_frame", Json()), 2, "ms") + "; with Godot 3 " +
                      (peer ? Repeated(godot.value("xvfb_cpu_ms_per_frame", Json()), 2, "ms") : noPeer),
                  "reported", "—"});
  rows.push_back(
      {"Window: the driving frame's split by thread (its CPU in the shares of /proc/PID/task/*/stat over the long "
       "run's driving)",
       "ours: " + Split(ours) + "; Godot 3: " + (peer ? Split(godot) : noPeer), "reported", "—"});
  rows.push_back(
      {"Window: where the driving frames' CPU goes, by shared object (perf cpu-clock samples, long run less short run)",
       "ours: " + Shares(ours.value("profile", Json())) +
           "; Godot 3: " + (peer ? Shares(godot.value("profile", Json())) : noPeer),
       "reported", "—"});
  const Json instructions = window.value("instructions", Json::object());
  std::string counted = "not measured: " + instructions.value("reason", std::string("not run"));
  if (instructions.value("available", false)) {
    auto per = [&instructions](const char* key) {
      return instructions.contains(key) && instructions[key].is_number()
                 ? Fixed(instructions[key].get<double>() / 1e6, 2) + " M"
                 : std::string("not measured");
    };
    counted = "ours " + per("drive_per_frame") + "; Godot 3 " + per("godot_per_frame");
  }
  rows.push_back({"Window: instructions per driving frame (perf stat, user space, the same difference of two runs)",
                  counted, "beside the time", "—"});

  const Json memory = ours.value("memory", Json()), peerMemory = peer ? godot.value("memory", Json()) : Json();
  std::optional<bool> lighter;
  if (memory.is_object() && peerMemory.is_object())
    lighter = memory["pss_kb"].get<double>() <= peerMemory["pss_kb"].get<double>();
  auto sets = [](const Json& m) {
    return "RSS " + MiB(m, "rss_kb") + ", PSS " + MiB(m, "pss_kb") + ", USS " + MiB(m, "uss_kb");
  };
  rows.push_back({"Window: memory while driving (/proc/PID/smaps_rollup, the long run's last sample before its end)",
                  "ours " + sets(memory) + "; Godot 3 " + (peer ? sets(peerMemory) : noPeer), "PSS ≤ Godot 3's",
                  Verdict(lighter)});

  for (const Json& shape : window.value("shapes", Json::array())) {
    std::optional<double> wall = MedianOf(shape, "wall_ms_per_frame");
    rows.push_back(
        {"Window: driving frame at " + shape.value("size", std::string("?")) + " (wall time; CPU beside it), ours",
         Repeated(shape.value("wall_ms_per_frame", Json()), 2, "ms") + "; CPU " +
             Repeated(shape.value("cpu_ms_per_frame", Json()), 2, "ms"),
         "≤ 16.7 ms (60 fps)", Verdict(wall ? std::optional<bool>(*wall <= 1000.0 / 60) : std::nullopt)});
  }

  const Json soak = window.value("soak", Json::object());
  if (soak.contains("rss_at_end_kb")) {
    const double first = soak["rss_after_first_minute_kb"].get<double>() / 1024,
                 end = soak["rss_at_end_kb"].get<double>() / 1024;
    rows.push_back({"Window: resident memory over " + Fixed(soak.value("driving_seconds", 0.0) / 60, 0) +
                        " minutes of driving" + where,
                    Fixed(end, 1) + " MiB at the end; " + Fixed(first, 1) + " MiB after the first minute; peak " +
                        Fixed(soak.value("peak_rss_kb", 0.0) / 1024, 1) + " MiB",
                    "≤ 90 MB, flat", Verdict(end * 1024 * 1024 <= 90e6 && end - first < 2)});
  }
  if (window.contains("layout")) {
    const Json& layout = window["layout"];
    rows.push_back({"Layout check of every screen at every phone shape (drive-layout, reporting only)" + where,
                    Fixed(layout.value("wall_ms", 0.0) / 1000, 1) + " s, " +
                        Fixed(layout.value("cpu_seconds", 0.0), 1) + " s of CPU (exit " +
                        std::to_string(layout.value("exit", -1)) + ")",
                    "reported", "—"});
  }
}

// The whole-process pairs against Godot 3: the driving round (the headline) and the idle menu,
// each side's process time, CPU time, peak resident set and instructions, and Godot's over ours.
std::string PairTable(const Json& process) {
  const Json& godot = process.value("godot", Json::object());
  if (!godot.value("available", false)) return "";
  auto median = [](const Json& side, const char* key) {
    const Json& s = side.value(key, Json::object());
    return s.is_object() && s.contains("median") ? s["median"].get<double>() : 0.0;
  };
  auto spread = [](const Json& side, const char* key) -> std::optional<double> {
    const Json& s = side.value(key, Json::object());
    if (!s.is_object() || !s.contains("median") || s["median"].get<double>() <= 0) return std::nullopt;
    return (s["max"].get<double>() - s["min"].get<double>()) / s["median"].get<double>();
  };
  auto ratio = [](double peer, double ours) { return ours > 0 ? Fixed(peer / ours, 1) + "×" : std::string("—"); };
  std::ostringstream md;
  md << "## Against Godot 3: a driving round and the idle menu, whole processes\n\n"
     << "Each pair ran in turns on processor " << process.value("cpu", 0) << " (load average "
     << Fixed(process.value("load_average", 0.0), 1) << " on " << sysconf(_SC_NPROCESSORS_ONLN)
     << " processors when it ended); times are medians of the runs (spread in brackets, † above 20 %), instructions "
        "cachegrind's for one whole run of each, every thread. The round: ours is scripts/round.txt (the start page, "
        "the menu, level 1 "
        "on the autopilot to the win, back to the menu); Godot's is godot/Round.tscn (a menu-like UI, the same road, "
        "ground, walls and triggers, a VehicleBody of our car steering to the same waypoints, as many 60 Hz frames). "
        "The idle menu: ours is scripts/menu_idle.txt, Godot's godot/Menu.tscn over as many frames.\n\n"
     << "| pair | side | process time | CPU (user+sys) | peak RSS | instructions |\n|---|---|---|---|---|---|\n";
  for (auto [key, label] : {std::pair{"round", "driving round"}, std::pair{"menu_idle", "idle menu"}}) {
    const Json ours = process.value(key, Json::object()), peer = godot.value(key, Json::object());
    for (auto [side, who] : {std::pair{&ours, "ours"}, std::pair{&peer, "Godot"}}) {
      md << "| " << label << " | " << who << " | " << Fixed(median(*side, "wall_ms"), 1) << " ms"
         << SpreadNote(spread(*side, "wall_ms")) << " | " << Fixed(median(*side, "cpu_ms"), 1) << " ms"
         << SpreadNote(spread(*side, "cpu_ms")) << " | " << Fixed(side->value("peak_rss_kb", 0.0) / 1024, 1)
         << " MiB | " << Count(side->value("instructions", 0.0)) << " |\n";
    }
    md << "| " << label << " | Godot ÷ ours | " << ratio(median(peer, "wall_ms"), median(ours, "wall_ms")) << " | "
       << ratio(median(peer, "cpu_ms"), median(ours, "cpu_ms")) << " | "
       << ratio(peer.value("peak_rss_kb", 0.0), ours.value("peak_rss_kb", 0.0)) << " | "
       << ratio(peer.value("instructions", 0.0), ours.value("instructions", 0.0)) << " |\n";
  }
  const double finish = godot.value("round_finish_frame", -1.0);
  md << "\nGodot's car "
     << (finish >= 0 ? "crossed the finish line at frame " + Fixed(finish, 0) + " of its level"
                     : std::string("did not reach the finish line"))
     << " (" << Fixed(godot.value("round_distance_m", 0.0), 0) << " m along the route at the level's end).\n\n";
  return md.str();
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

  // A micro-benchmark's figure: time per item (from its batch's time), spread, instructions.
  auto timed = [&micro](const std::string& name, double itemsPerIteration, bool inMicros, int decimals) {
    std::optional<double> t = micro.Nanos(name, "real_time");
    if (!t) return std::string("not measured");
    const double perItem = *t / itemsPerIteration;
    return (inMicros ? Fixed(perItem / 1e3, decimals) + " µs" : Fixed(perItem, decimals) + " ns") +
           SpreadNote(micro.Spread(name)) + IrNote(micro.Instructions(name));
  };
  auto perItemNs = [&micro](const std::string& name, double itemsPerIteration) -> std::optional<double> {
    std::optional<double> t = micro.Nanos(name, "real_time");
    if (!t) return std::nullopt;
    return *t / itemsPerIteration;
  };

  // 1, 2: frames, timed a second of frames at a time.
  for (auto [name, scene] : {std::pair{"BM_MenuSceneFrame", "menu"}, std::pair{"BM_DrivingSceneFrame", "driving"}}) {
    const double batch = micro.Value(name, "frames_per_iteration").value_or(60);
    std::optional<double> frame = perItemNs(name, batch);
    std::optional<double> ir = micro.Instructions(name), physicsIr = micro.Instructions(name, "physics_per_item");
    std::string measured = timed(name, batch, true, 3);
    if (ir && physicsIr)
      measured += "; of them the physics step " + Count(*physicsIr) + " (" + Fixed(*physicsIr / *ir * 100, 0) +
                  " %), the rest " + Count(*ir - *physicsIr);
    rows.push_back({std::string("Frame, ") + scene + " scene, whole Host::Frame with physics (batches of 60 frames)",
                    measured, "≤ 50 µs without physics",
                    Verdict(frame ? std::optional<bool>(*frame / 1e3 <= 50) : std::nullopt)});
    const std::string counted =
        std::string(scene == std::string("menu") ? "BM_MenuSceneAllocations" : "BM_DrivingSceneAllocations");
    std::optional<double> allocating = micro.Value(counted, "frames_allocating");
    std::optional<double> frames = micro.Value(counted, "frames");
    std::optional<double> most = micro.Value(counted, "most_allocs_in_a_frame");
    std::string allocMeasured = none;
    if (allocating && frames && most)
      allocMeasured = Fixed(*frames - *allocating, 0) + " of " + Fixed(*frames, 0) + " frames allocate nothing; " +
                      Fixed(*allocating, 0) + " frames allocate (at most " + Fixed(*most, 0) + ")";
    rows.push_back({std::string("Heap allocations (new, malloc, calloc, realloc, aligned_alloc) per steady frame, ") +
                        scene + " scene",
                    allocMeasured, "0 per steady-state frame (event frames: next row)",
                    Verdict(allocating && frames ? std::optional<bool>(*allocating < *frames / 100) : std::nullopt)});
    std::optional<double> beyond = micro.Value(counted, "allocs_beyond_toasts");
    std::optional<double> toasts = micro.Value(counted, "toasts"), own = micro.Value(counted, "toast_own_allocs");
    std::string events = none;
    if (beyond && toasts && own)
      events = Fixed(*beyond, 0) + " (at most " +
               Fixed(micro.Value(counted, "most_allocs_beyond_toasts_in_a_frame").value_or(0), 0) + " in a frame; " +
               Fixed(*toasts, 0) + " toasts made, " + Fixed(*own, 0) + " allocations each of their own)";
    rows.push_back(
        {std::string("Heap allocations beyond the toasts' own instantiation, all frames, ") + scene + " scene", events,
         "0", Verdict(beyond ? std::optional<bool>(*beyond == 0) : std::nullopt)});
  }
  {
    std::optional<double> ours = micro.Instructions("BM_PhysicsStepOneCar"),
                          bullet = micro.Instructions("BM_BulletVehicleStepAlone");
    std::string measured = "ours " + timed("BM_PhysicsStepOneCar", 1, true, 2) + "; bare Bullet " +
                           timed("BM_BulletVehicleStepAlone", 1, true, 2);
    if (ours && bullet) measured += " (ours " + Fixed(*ours / *bullet, 3) + "× Bullet's instructions)";
    rows.push_back(
        {"Physics step of one raycast-vehicle car on flat ground: the game's PhysicsWorld against the same "
         "vehicle in bare Bullet, nothing of ours around it",
         measured, "reported side by side", "—"});
  }

  // 3: the event bus beside signals2.
  std::optional<double> noRecord = perItemNs("BM_EventMgrCallEvent/0", 1);
  std::optional<double> noRecordAllocs = micro.Value("BM_EventMgrCallEvent/0", "allocs_per_op");
  rows.push_back({"EventMgr.CallEvent, no record",
                  timed("BM_EventMgrCallEvent/0", 1, false, 2) +
                      (noRecordAllocs ? ", " + Fixed(*noRecordAllocs, 0) + " allocations" : ""),
                  "a few ns, no allocation",
                  Verdict(noRecord && noRecordAllocs ? std::optional<bool>(*noRecord < 10 && *noRecordAllocs == 0)
                                                     : std::nullopt)});
  for (int n : {1, 10}) {
    const std::string bus = "BM_EventMgrCallEvent/" + std::to_string(n),
                      signals = "BM_Signals2Call/" + std::to_string(n);
    std::string measured = timed(bus, 1, false, 1) + " (signals2: " + timed(signals, 1, false, 1) + ")";
    std::optional<bool> met;
    std::optional<double> busIr = micro.Instructions(bus), signalsIr = micro.Instructions(signals);
    std::optional<double> busNs = perItemNs(bus, 1), signalsNs = perItemNs(signals, 1);
    if (busNs && signalsNs) measured += ", " + Fixed(*signalsNs / *busNs, 1) + "× faster";
    if (busIr && signalsIr) measured += " (" + Fixed(*signalsIr / *busIr, 1) + "× fewer instructions)";
    if (n == 10 && busNs && signalsNs)
      met = *signalsNs / *busNs >= 5 && (!busIr || !signalsIr || *signalsIr / *busIr >= 5);
    rows.push_back({"EventMgr.CallEvent, " + std::to_string(n) + (n == 1 ? " callback" : " callbacks"), measured,
                    n == 10 ? "≥ 5× faster than signals2" : "reported", Verdict(met)});
  }
  rows.push_back({"boost::signals2 call, no slot", timed("BM_Signals2Call/0", 1, false, 1), "reported", "—"});

  // The window's mixer on the audio thread: a 512-frame buffer lasts 11.6 ms.
  std::optional<double> mix = micro.Nanos("BM_SoundMixerRenderBuffer");
  std::optional<double> mixAllocs = micro.Value("BM_SoundMixerRenderBuffer", "allocs_per_op");
  rows.push_back({"Sound mixer, one 512-frame buffer with everything playing",
                  us(mix ? std::optional<double>(*mix / 1000) : std::nullopt) +
                      (mixAllocs ? ", " + Fixed(*mixAllocs, 0) + " allocations" : ""),
                  "< 1 ms (a tenth of the buffer's time), no allocation",
                  Verdict(mix && mixAllocs ? std::optional<bool>(*mix < 1e6 && *mixAllocs == 0) : std::nullopt)});

  // 4: singletons.
  std::optional<double> single = perItemNs("BM_SingletonClassInstance", 1);
  std::optional<double> singleAllocs = micro.Value("BM_SingletonClassInstance", "allocs_per_op");
  rows.push_back(
      {"Singleton Instance read (SingletonClass)", timed("BM_SingletonClassInstance", 1, false, 2),
       "≈ 1 ns, no lock, no allocation",
       Verdict(single && singleAllocs ? std::optional<bool>(*single < 2 && *singleAllocs == 0) : std::nullopt)});
  rows.push_back({"Singleton Instance read (SingletonMono, a scene component)",
                  timed("BM_SingletonMonoInstance", 1, false, 2), "reported", "—"});

  // 5: the bridge, 100 replies and one frame a batch.
  for (auto [name, where] : {std::pair{"BM_BridgeParseAndRouteInMenu", "in the menu scene"},
                             std::pair{"BM_BridgeParseAndRoute", "bridge and VIVO component alone"}}) {
    std::optional<double> perMessage = perItemNs(name, 100);
    rows.push_back({std::string("Bridge: deliver, parse and route {\"iMsgId\":205,\"iPararm1\":1}, ") + where +
                        " (100 replies and their frame a batch)",
                    timed(name, 100, true, 3) + " per message", "≤ 0.7 µs",
                    Verdict(perMessage ? std::optional<bool>(*perMessage / 1e3 <= 0.7) : std::nullopt)});
  }
  rows.push_back({"Bridge: a frame with no reply (the batch's frame)", timed("BM_BridgeEmptyFrame", 1, false, 1),
                  "reported", "—"});
  rows.push_back({"Bridge: 20,000 late start-up replies in one menu frame",
                  timed("BM_LateChainRepliesInOneFrame", 20000, true, 3) + " per reply", "reported", "—"});

  // 6: the preference flush.
  const std::string flush = "BM_PreferenceFlushOneKey";
  std::optional<double> p99 = micro.Value(flush, "p99_us"), syncs = micro.Value(flush, "main_thread_syncs");
  rows.push_back({"Preference flush of one changed key, main thread",
                  "p99 " + us(p99) + ", p50 " + us(micro.Value(flush, "p50_us")) + ", max " +
                      us(micro.Value(flush, "max_us")) + " over " +
                      Fixed(micro.Value(flush, "flushes").value_or(0), 0) + " flushes" +
                      SpreadNote(micro.Spread(flush)) + IrNote(micro.Instructions(flush)) + " a flush",
                  "p99 ≤ 0.5 ms", Verdict(p99 ? std::optional<bool>(*p99 <= 500) : std::nullopt)});
  rows.push_back({"fsync/fdatasync on the main thread during those flushes",
                  syncs ? Fixed(*syncs, 0) + " (background thread: " +
                              Fixed(micro.Value(flush, "syncs_elsewhere").value_or(0), 0) + ")"
                        : none,
                  "0", Verdict(syncs ? std::optional<bool>(*syncs == 0) : std::nullopt)});

  // 7: start-up and memory.
  auto summary = [&process](const char* key) -> Json { return process.value(key, Json::object()); };
  auto ms = [](const Json& s, int d = 1) {
    std::optional<double> m = MedianOf(s);
    return m ? Fixed(*m, d) + " ms" + SpreadNote(SpreadOf(s)) : std::string("not measured");
  };
  std::optional<double> start = MedianOf(summary("drive_first_frame_ms"));
  const double startIr = process.value("drive_first_frame_instructions", 0.0);
  // CPU time and instructions of a start-up run to its exit (one frame later).
  auto toExit = [&ms](const Json& side) {
    std::string text = side.contains("cpu_ms") ? "; to exit " + ms(side["cpu_ms"]) + " of CPU" : std::string();
    if (side.value("instructions", 0.0) > 0) text += ", " + Count(side["instructions"].get<double>()) + " instructions";
    return text;
  };
  rows.push_back({"Start-up to the end of the first frame, headless (returning player)",
                  ms(summary("drive_first_frame_ms")) + " (median of " +
                      std::to_string(summary("drive_first_frame_ms").value("runs", 0)) + ")" +
                      (process.contains("start_pair_ours") ? toExit(process["start_pair_ours"])
                       : startIr > 0                       ? ", " + Count(startIr) + " instructions to exit"
                                                           : ""),
                  "≤ 16 ms", Verdict(start ? std::optional<bool>(*start <= 16) : std::nullopt)});
  if (process.contains("drive_first_frame_libraries")) {
    const Json& libraries = process["drive_first_frame_libraries"];
    const Json& unwanted = libraries["window_or_network"];
    std::string list;
    for (const Json& name : unwanted) list += (list.empty() ? "" : ", ") + name.get<std::string>();
    rows.push_back({"Shared libraries a headless first-frame run loads",
                    std::to_string(libraries["count"].get<int>()) +
                        "; of the window's, HTTP's or TLS's: " + (unwanted.empty() ? std::string("none") : list),
                    "none of the window's (SDL, GL, X11, audio); TLS only when first used", Verdict(unwanted.empty())});
  }
  std::optional<double> lean = MedianOf(summary("headless_runner_first_frame_ms"));
  if (lean)
    rows.push_back({"The same, runner linked without the desktop player's libraries (bench_headless_runner)",
                    ms(summary("headless_runner_first_frame_ms")), "< 50 ms", Verdict(*lean < 50)});
  std::optional<double> freshStart = MedianOf(summary("drive_first_frame_fresh_ms"));
  rows.push_back({"Start-up to the end of the first frame, first start (new store file)",
                  ms(summary("drive_first_frame_fresh_ms")) + toExit(summary("fresh_start")), "< 50 ms",
                  Verdict(freshStart ? std::optional<bool>(*freshStart < 50) : std::nullopt)});
  std::optional<double> rss;
  if (process.contains("drive_round") && process["drive_round"].value("exit", -1) == 0)
    rss = process["drive_round"]["peak_rss_kb"].get<double>() / 1024;
  rows.push_back({"Peak RSS of a full scripted round (start page → win → menu), headless",
                  rss ? Fixed(*rss, 1) + " MiB" : "the round failed", "< 40 MB",
                  Verdict(rss ? std::optional<bool>(*rss * 1024 * 1024 < 40e6) : std::nullopt)});

  // 8: the peer, paired run by run on one processor.
  const Json& godot = process.value("godot", Json::object());
  if (godot.value("available", false)) {
    const std::string nodes = std::to_string(godot.value("ui_nodes", 0)) + " UI nodes";
    std::optional<double> menuFrame =
        perItemNs("BM_MenuSceneFrame", micro.Value("BM_MenuSceneFrame", "frames_per_iteration").value_or(60));
    std::optional<double> peerFrame = MedianOf(godot.value("frame_us", Json::object()));
    std::optional<double> peerFrameIr;
    if (godot.contains("frame_instructions")) peerFrameIr = godot["frame_instructions"].get<double>();
    std::optional<double> oursIr = micro.Instructions("BM_MenuSceneFrame");
    std::string measured =
        "Godot " + (peerFrame ? Fixed(*peerFrame, 2) + " µs" + SpreadNote(SpreadOf(godot["frame_us"])) : none) +
        IrNote(peerFrameIr) + "; ours " +
        timed("BM_MenuSceneFrame", micro.Value("BM_MenuSceneFrame", "frames_per_iteration").value_or(60), true, 3);
    std::optional<double> ratio;
    if (peerFrameIr && oursIr) ratio = *peerFrameIr / *oursIr;
    if (peerFrame && menuFrame) measured += " (time " + Fixed(*peerFrame / (*menuFrame / 1e3), 1) + "×";
    if (ratio)
      measured += ", instructions " + Fixed(*ratio, 1) + "×)";
    else if (peerFrame && menuFrame)
      measured += ")";
    rows.push_back({"Peer: Godot " + godot.value("version", std::string("3")) + " headless, idle menu-scene frame, " +
                        nodes + " (ours: " + std::to_string(process.value("ui_nodes", 0)) + "): two idle main loops",
                    measured, "ours ≥ 10× cheaper", Verdict(ratio ? std::optional<bool>(*ratio >= 10) : std::nullopt)});
    const Json peerStart = godot.value("start", Json::object());
    const Json oursStart = process.value("start_pair_ours", Json::object());
    std::optional<double> firstOurs = MedianOf(oursStart.value("first_frame_ms", Json::object()));
    std::optional<double> firstPeer = MedianOf(peerStart.value("first_frame_ms", Json::object()));
    std::optional<double> exitOurs = MedianOf(oursStart.value("wall_ms", Json::object()));
    std::optional<double> exitPeer = MedianOf(peerStart.value("wall_ms", Json::object()));
    std::string startMeasured = "Godot " + ms(peerStart.value("first_frame_ms", Json::object())) + "; ours " +
                                ms(oursStart.value("first_frame_ms", Json::object()));
    if (firstOurs && firstPeer) startMeasured += " (ratio " + Fixed(*firstPeer / *firstOurs, 1) + "×)";
    rows.push_back(
        {"Peer: process start to the end of the first frame (each writes a marker on standard error then)",
         startMeasured, "ours ≥ 10× faster",
         Verdict(firstOurs && firstPeer ? std::optional<bool>(*firstPeer / *firstOurs >= 10) : std::nullopt)});
    const double irOurs = oursStart.value("instructions", 0.0), irPeer = peerStart.value("instructions", 0.0);
    auto cpu = [&ms](const Json& side) { return ", CPU " + ms(side.value("cpu_ms", Json::object())); };
    std::string exitMeasured = "Godot " + ms(peerStart.value("wall_ms", Json::object())) + cpu(peerStart) + ", " +
                               Count(irPeer) + " instructions, peak RSS " +
                               Fixed(peerStart.value("peak_rss_kb", 0.0) / 1024, 1) + " MiB; ours " +
                               ms(oursStart.value("wall_ms", Json::object())) + cpu(oursStart) + ", " + Count(irOurs) +
                               " instructions, " + Fixed(oursStart.value("peak_rss_kb", 0.0) / 1024, 1) + " MiB";
    if (exitOurs && exitPeer) exitMeasured += " (ratio " + Fixed(*exitPeer / *exitOurs, 1) + "×";
    if (irOurs > 0 && irPeer > 0)
      exitMeasured += ", instructions " + Fixed(irPeer / irOurs, 1) + "×)";
    else if (exitOurs && exitPeer)
      exitMeasured += ")";
    rows.push_back({"Peer: process start to exit after the first frame (godot --quit; ours: first_frame.txt)",
                    exitMeasured, "ours ≥ 10× faster",
                    Verdict(irOurs > 0 && irPeer > 0 ? std::optional<bool>(irPeer / irOurs >= 10) : std::nullopt)});
    const Json peerRound = godot.value("round", Json::object()), oursRound = process.value("round", Json::object());
    const double peerPeak = peerRound.value("peak_rss_kb", 0.0) / 1024,
                 oursPeak = oursRound.value("peak_rss_kb", 0.0) / 1024;
    rows.push_back({"Peer: peak RSS of the driving round (below), Godot's against ours",
                    Fixed(peerPeak, 1) + " MiB; ours " + Fixed(oursPeak, 1) + " MiB" +
                        (oursPeak > 0 ? " (ratio " + Fixed(peerPeak / oursPeak, 1) + "×)" : ""),
                    "ours ≥ 4× smaller",
                    Verdict(oursPeak > 0 ? std::optional<bool>(peerPeak / oursPeak >= 4) : std::nullopt)});
  } else {
    rows.push_back({"Peer: Godot 3 headless (godot3-server)",
                    "skipped: " + godot.value("reason", std::string("not run")), "reported side by side", "—"});
  }

  // 9: the window beside its peer (bench_window, under a display).
  WindowRows(args.count("--window") ? Json::parse(ReadText(args["--window"]), nullptr, false) : Json(), rows);

  std::ostringstream md;
  md << "# Benchmark results\n\n"
     << "Written by `make bench` (bench/WriteResults.cpp); do not edit by hand. Measured on " << Today() << ", "
     << sysconf(_SC_NPROCESSORS_ONLN) << " processors (nproc), CPU \"" << CpuModel()
     << "\", Release build, load average " << LoadAverage()
     << " when written. Timings are medians of repetitions, "
        "their spread (max − min over the median) in brackets and marked † above 20 %; instructions are valgrind's "
        "(callgrind in the measured loop alone for in-process figures, cachegrind over the whole run for processes), "
        "which the machine's load does not move.\n\n"
     << "| Figure | Measured | Goal | |\n|---|---|---|---|\n";
  for (const Row& r : rows)
    md << "| " << r.figure << " | " << r.measured << " | " << r.goal << " | " << r.verdict << " |\n";
  md << "\n";
  md << PairTable(process);
  if (args.count("--scaling")) md << ScalingTable(Json::parse(ReadText(args["--scaling"]), nullptr, false));
  md << ReadText(args["--findings"]);
  std::ofstream(args["--out"]) << md.str();
  std::cout << md.str();
  return 0;
}
