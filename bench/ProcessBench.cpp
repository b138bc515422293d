// bench_process: the figures that only a whole process shows, written as JSON for bench_results.
//   - start-up: process start (the fork) to the end of the headless runner's first frame, which
//     scripts/first_frame.txt marks on standard error, and to the process's exit; for a returning
//     player (the store exists) and for a first start (--fresh);
//   - the peak resident set of a full scripted round (scripts/round.txt), from wait4's rusage;
//   - the peer: Godot 3's headless runtime (godot3-server) running godot/ with as many UI nodes as
//     the game's menu scene has: process start to exit after its first iteration (--quit, which
//     the game's figure to exit matches) and its mean frame over a minute of fixed 60 fps frames.
//
//   - the same start-up for bench_headless_runner, the runner linked without the desktop player;
//   - the shared libraries a headless first-frame run loads (the dynamic loader's own account),
//     and which of them belong to the window (display, GL, X11, audio) or to HTTP and TLS.
//
// Usage: bench_process --drive FILE --bench-dir DIR --out FILE [--headless-runner FILE]
//                      [--godot FILE] [--runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/ChildProcess.h"
#include "engine/ui/RectTransform.h"
#include "reliability/HeadlessGame.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using bench::Capture;
using bench::Outcome;

// Runs argv with `env` added to the environment; one stream is captured, the other discarded.
Outcome RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   Capture capture = Capture::Stdout) {
  bench::RunOptions options;
  options.env = env;
  options.capture = capture;
  return bench::RunProcess(argv, options);
}

Json Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {{"median", values[values.size() / 2]}, {"min", values.front()}, {"max", values.back()}, {"runs", values.size()}};
}

// "key=value" on a line of the output.
std::optional<double> Field(const std::string& out, const std::string& key) {
  size_t at = out.find(key + "=");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(out.c_str() + at + key.size() + 1, nullptr);
}

// The libraries the dynamic loader maps, from its LD_DEBUG=files account on standard error.
std::vector<std::string> LoadedLibraries(const std::string& out) {
  std::vector<std::string> names;
  const std::string marker = "file=", tail = " [0];  generating link map";
  for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
    size_t end = out.find(tail, at);
    size_t line = out.find('\n', at);
    if (end == std::string::npos || end > line) continue;
    names.push_back(out.substr(at + marker.size(), end - at - marker.size()));
  }
  return names;
}

bool WindowOrNetworkLibrary(const std::string& name) {
  for (const char* part : {"SDL", "libGL", "libEGL", "libX", "libxcb", "wayland", "asound", "pulse", "libpng", "curl", "ssl",
                           "crypto", "gnutls", "freetype"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

int MenuUiNodes() {
  HeadlessGame game(Json::object());
  if (game.Play("wait 5\n") != 0) return 0;
  int n = 0;
  game.host.world.VisitObjects([&n](engine::Object& o) { n += o.GetComponent<engine::RectTransform>() != nullptr; });
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive, headlessRunner, godot, benchDir, out;
  int runs = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i], value = argv[i + 1];
    if (key == "--drive") drive = value;
    else if (key == "--godot") godot = value;
    else if (key == "--headless-runner") headlessRunner = value;
    else if (key == "--bench-dir") benchDir = value;
    else if (key == "--out") out = value;
    else if (key == "--runs") runs = std::max(1, std::atoi(value.c_str()));
  }
  if (drive.empty() || benchDir.empty() || out.empty()) {
    std::cerr << "usage: bench_process --drive FILE --bench-dir DIR --out FILE [--headless-runner FILE] [--godot FILE] [--runs N]\n";
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / ("drive-bench-process-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string data = (scratch / "data").string();
  const std::string firstFrame = (fs::path(benchDir) / "scripts" / "first_frame.txt").string();
  auto driveRun = [&](const std::string& script, bool fresh, const std::string& executable = {}) {
    std::vector<std::string> args = {executable.empty() ? drive : executable, "--headless", "--script", script, "--data", data};
    if (fresh) args.push_back("--fresh");
    return RunProcess(args, {}, Capture::Stderr);
  };
  // The first-frame script ends on its failed check, which the runner reports at once.
  auto firstFrameEnded = [](const Outcome& o) {
    return o.exitCode == 1 && o.out.find("bench_process: the first frame has ended") != std::string::npos;
  };

  Json result;
  result["ui_nodes"] = MenuUiNodes();

  driveRun(firstFrame, true);  // warms the page cache and leaves a store behind
  std::vector<double> returning, returningExit, fresh;
  long startRss = 0;
  for (int i = 0; i < runs; ++i) {
    Outcome o = driveRun(firstFrame, false);
    if (!firstFrameEnded(o)) {
      std::cerr << "bench_process: drive ended with " << o.exitCode << ": " << o.out << '\n';
      return 1;
    }
    returning.push_back(o.firstOutputMs);
    returningExit.push_back(o.wallMs);
    startRss = std::max(startRss, o.peakRssKb);
  }
  for (int i = 0; i < std::max(3, runs / 4); ++i) fresh.push_back(driveRun(firstFrame, true).firstOutputMs);
  result["drive_first_frame_ms"] = Summary(returning);
  result["drive_first_frame_to_exit_ms"] = Summary(returningExit);
  result["drive_first_frame_fresh_ms"] = Summary(fresh);
  result["drive_first_frame_peak_rss_kb"] = startRss;
  {
    std::vector<std::string> args = {drive, "--headless", "--script", firstFrame, "--data", data};
    const std::vector<std::string> libraries = LoadedLibraries(RunProcess(args, {"LD_DEBUG=files"}, Capture::Stderr).out);
    Json unwanted = Json::array();
    for (const std::string& name : libraries)
      if (WindowOrNetworkLibrary(name)) unwanted.push_back(name);
    result["drive_first_frame_libraries"] = {{"count", libraries.size()}, {"window_or_network", unwanted}};
  }
  if (!headlessRunner.empty()) {
    std::vector<double> lean;
    for (int i = 0; i < runs; ++i) {
      Outcome o = driveRun(firstFrame, false, headlessRunner);
      if (firstFrameEnded(o)) lean.push_back(o.firstOutputMs);
    }
    if (!lean.empty()) result["headless_runner_first_frame_ms"] = Summary(lean);
  }

  Outcome round = driveRun((fs::path(benchDir) / "scripts" / "round.txt").string(), true);
  result["drive_round"] = {{"exit", round.exitCode}, {"wall_ms", round.wallMs}, {"peak_rss_kb", round.peakRssKb}};

  Json peer = {{"available", false}};
  if (godot.empty() || access(godot.c_str(), X_OK) != 0) {
    peer["reason"] = godot.empty() ? "no --godot given" : godot + " is not installed";
  } else {
    const std::string project = (fs::path(benchDir) / "godot").string();
    const std::vector<std::string> env = {"HOME=" + (scratch / "godot-home").string(),
                                          "XDG_DATA_HOME=" + (scratch / "godot-data").string(),
                                          "XDG_CONFIG_HOME=" + (scratch / "godot-config").string()};
    const std::string nodes = "nodes=" + std::to_string(result["ui_nodes"].get<int>());
    Outcome version = RunProcess({godot, "--version"}, env);
    RunProcess({godot, "--path", project, "--quit", "--", nodes}, env);  // warm-up
    std::vector<double> starts;
    long godotRss = 0;
    for (int i = 0; i < runs; ++i) {
      Outcome o = RunProcess({godot, "--path", project, "--quit", "--", nodes}, env);
      starts.push_back(o.wallMs);
      godotRss = std::max(godotRss, o.peakRssKb);
    }
    Outcome loop = RunProcess({godot, "--path", project, "--fixed-fps", "60", "--", nodes, "frames=3600"}, env);
    std::optional<double> frameUs = Field(loop.out, "godot_frame_us");
    std::optional<double> uiNodes = Field(loop.out, "godot_ui_nodes");
    if (!frameUs || !uiNodes) {
      peer["reason"] = "the peer's frame loop printed no figures (exit " + std::to_string(loop.exitCode) + ")";
    } else {
      std::string v = version.out.substr(0, version.out.find('\n'));
      peer = {{"available", true},
              {"version", v},
              {"ui_nodes", static_cast<int>(*uiNodes)},
              {"first_frame_ms", Summary(starts)},
              {"first_frame_peak_rss_kb", godotRss},
              {"frame_us", *frameUs},
              {"frame_loop_peak_rss_kb", loop.peakRssKb},
              {"timer_ticks", Field(loop.out, "godot_ticks").value_or(0)}};
    }
  }
  result["godot"] = peer;
  fs::remove_all(scratch);
  std::ofstream(out) << result.dump(2) << '\n';
  std::cout << result.dump(2) << '\n';
  return 0;
}
