// bench_window: the desktop window on Mesa's software renderer, as figures for bench_results.
// The drive executable plays scripted driving in its window (1280x720), on two processors only
// (llvmpipe with two threads), as fast as the frames come:
//   - the CPU time of a driving-scene frame, all threads (the drawing is nearly all of it): the
//     CPU time of a run with 30 s more driving, less that of the same run without them, over
//     the frames between; with the text cache on, and off (every text rendered each frame);
//   - the frame rate the player reports for the driving scene in those runs;
//   - the resident set over four minutes of driving (level 1 on the autopilot, again and again),
//     sampled as it runs: after the first minute and at the end, to show it stays flat;
//   - with --layout, the layout check's time for every screen at every phone shape (drive-layout
//     run whole, reporting only), on the same two processors.
// Needs a display (DISPLAY, e.g. under xvfb-run, 2600x2600 for the layout check's tallest shape);
// without one it writes why and no figures.
//
// Usage: bench_window --drive FILE --out FILE [--layout FILE]
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/ChildProcess.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kDrawSeconds = 30;
constexpr int kSoakRounds = 4;  // four rounds of a minute: four minutes of driving
constexpr int kRoundSeconds = 60;

const char* const kToDriving = "wait 5\nclick MenuWnd/StartBtn\nwait 0.5\nclick Level1\nwait 3\nautopilot on\nwait 2\n";

// Level 1 to the finish and again, `rounds` times: the autopilot reaches the win dialog within the
// round, whose first button loads the level anew.
std::string DrivingRounds(int rounds) {
  std::string script;
  for (int i = 0; i < rounds; ++i)
    script += "wait " + std::to_string(kRoundSeconds - 5) + "\nautopilot off\nclick confirmBtn\nwait 4\nautopilot on\nwait 1\n";
  return script;
}

// The two processors the window may use: the last two this process may run on.
std::vector<int> TwoProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> all;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) all.push_back(cpu);
  if (all.size() <= 2) return all;
  return {all[all.size() - 2], all.back()};
}

// "Game: 212 fps (draw 4.7 ms)" in the player's frame-rate report.
std::optional<double> ReportedFps(const std::string& out, const std::string& scene) {
  size_t at = out.find(scene + ": ");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(out.c_str() + at + scene.size() + 2, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive, out, layout;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--drive") drive = value;
    else if (key == "--out") out = value;
    else if (key == "--layout") layout = value;
  }
  if (drive.empty() || out.empty()) {
    std::cerr << "usage: bench_window --drive FILE --out FILE [--layout FILE]\n";
    return 2;
  }
  Json result;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    result = {{"available", false}, {"reason", "no display (run it under xvfb-run)"}};
    std::ofstream(out) << result.dump(2) << '\n';
    return 0;
  }
  const fs::path scratch = fs::temp_directory_path() / ("drive-bench-window-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::vector<int> cpus = TwoProcessors();
  int scripts = 0;
  auto play = [&](const std::string& script, bool textCache, double rssSampleMs = 0) {
    const fs::path file = scratch / ("script" + std::to_string(++scripts) + ".txt");
    std::ofstream(file) << script << "quit\n";
    bench::RunOptions options;
    options.cpus = cpus;
    options.rssSampleMs = rssSampleMs;
    options.env = {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=2",
                   std::string("DRIVE_TEXT_CACHE=") + (textCache ? "on" : "off")};
    return bench::RunProcess({drive, "--script", file.string(), "--data", (scratch / "data").string(), "--fresh"}, options);
  };

  const std::string drawRun = kToDriving + std::string("wait ") + std::to_string(kDrawSeconds) + "\n";
  Json draw = Json::object();
  for (bool textCache : {true, false}) {
    bench::Outcome base = play(kToDriving, textCache), more = play(drawRun, textCache);
    if (base.exitCode != 0 || more.exitCode != 0) {
      result = {{"available", false}, {"reason", "the scripted window run failed (exit " + std::to_string(more.exitCode) + ")"}};
      std::ofstream(out) << result.dump(2) << '\n';
      return 0;
    }
    const double frames = kDrawSeconds * 60.0;
    Json figures = {{"cpu_ms_per_frame", (more.cpuSeconds - base.cpuSeconds) * 1000 / frames},
                    {"wall_ms_per_frame", (more.wallMs - base.wallMs) / frames}};
    if (std::optional<double> fps = ReportedFps(more.out, "Game")) figures["reported_fps"] = *fps;
    draw[textCache ? "text_cache_on" : "text_cache_off"] = figures;
  }

  bench::Outcome soak = play(kToDriving + DrivingRounds(kSoakRounds), true, 100);
  Json memory = {{"exit", soak.exitCode}, {"peak_rss_kb", soak.peakRssKb}};
  if (soak.exitCode == 0 && soak.rss.size() > 4) {
    // The driving fills the run but its first seconds (start page, menu): time maps to frames.
    auto at = [&soak](double share) {
      const double ms = soak.rss.front().atMs + share * (soak.rss.back().atMs - soak.rss.front().atMs);
      auto it = std::lower_bound(soak.rss.begin(), soak.rss.end(), ms,
                                 [](const bench::RssSample& s, double t) { return s.atMs < t; });
      return (it == soak.rss.end() ? soak.rss.back() : *it).kb;
    };
    memory["rss_after_first_minute_kb"] = at(1.0 / kSoakRounds);
    memory["rss_at_end_kb"] = soak.rss[soak.rss.size() - 2].kb;  // the last sample may see the exit
    memory["driving_seconds"] = kSoakRounds * kRoundSeconds;
    if (std::optional<double> fps = ReportedFps(soak.out, "Game")) memory["reported_fps"] = *fps;
  }
  result = {{"available", true}, {"processors", cpus}, {"size", "1280x720"}, {"draw", draw}, {"memory", memory}};
  if (!layout.empty()) {
    bench::RunOptions options;
    options.cpus = cpus;
    options.env = {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=2"};
    bench::Outcome check = bench::RunProcess({layout, "--report-only"}, options);
    result["layout"] = {{"exit", check.exitCode}, {"wall_ms", check.wallMs}, {"cpu_seconds", check.cpuSeconds}};
  }
  fs::remove_all(scratch);
  std::ofstream(out) << result.dump(2) << '\n';
  std::cout << result.dump(2) << '\n';
  return 0;
}
