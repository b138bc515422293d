// bench_process: the figures that only a whole process shows, written as JSON for bench_results.
// Every process runs pinned to one processor (--cpu, default 12), ours and Godot's peer taking
// turns run by run, so that both see the same machine; each pair also gives the instructions of
// one run of each under callgrind (the whole process), which the machine's load does not move.
//   - start-up: process start (the fork) to the end of the first frame, which
//     scripts/first_frame.txt marks on standard error, and to the process's exit; for a returning
//     player (the store exists) and for a first start (--fresh); the peer (godot --quit) marks its
//     first frame on standard error too ("godot_first_frame") and exits after it: first frame
//     to first frame, exit to exit;
//   - the idle menu as a whole process: scripts/menu_idle.txt (a minute of menu) against the
//     peer's menu scene (godot/Menu.tscn, as many UI nodes as our menu scene) over as many frames,
//     with the peer's own mean frame over its last 3,300 frames and its instructions per frame
//     (two callgrind runs of different lengths, the difference per frame);
//   - the driving round: scripts/round.txt (menu, level 1 on the autopilot to the win, back to the
//     menu) against godot/Round.tscn (the same road, car and autopilot, as many frames of menu,
//     level and menu again): process time, CPU time, peak resident set, instructions;
//   - the same start-up for bench_headless_runner, the runner linked without the desktop player;
//   - the shared libraries a headless first-frame run loads (the dynamic loader's own account),
//     and which of them belong to the window (display, GL, X11, audio) or to HTTP and TLS.
//
// Usage: bench_process --drive FILE --bench-dir DIR --out FILE [--headless-runner FILE]
//                      [--godot FILE] [--runs N] [--cpu N]
#include <nlohmann/json.hpp>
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

#include "bench/ChildProcess.h"
#include "bench/Instructions.h"
#include "engine/ui/RectTransform.h"
#include "reliability/HeadlessGame.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using bench::Capture;
using bench::Outcome;

int g_cpu = 12;  // the processor every measured process runs on

bench::RunOptions Options(const std::vector<std::string>& env, Capture capture) {
  bench::RunOptions options;
  options.env = env;
  options.capture = capture;
  options.cpus = {g_cpu};
  return options;
}

// Runs argv with `env` added to the environment; one stream is captured, the other discarded.
Outcome RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   Capture capture = Capture::Stdout) {
  return bench::RunProcess(argv, Options(env, capture));
}

// The instructions of one whole run under callgrind; 0 when it could not be counted.
double Instructions(const std::vector<std::string>& argv, const std::vector<std::string>& env, Capture capture,
                    bool requireExitZero = true) {
  bench::CallgrindOptions options;
  options.run = Options(env, capture);
  const std::optional<bench::CallgrindRun> run = bench::RunUnderCallgrind(argv, options, requireExitZero);
  return run ? run->instructions : 0;
}

Json Summary(std::vector<double> values) {
  if (values.empty()) return Json::object();
  std::sort(values.begin(), values.end());
  return {
      {"median", values[values.size() / 2]}, {"min", values.front()}, {"max", values.back()}, {"runs", values.size()}};
}

// Process time, CPU time and peak resident set of repeated runs of one side of a pair.
struct Side {
  std::vector<double> wallMs, cpuMs, firstMs;
  long peakRssKb = 0;
  double instructions = 0;
  void Add(const Outcome& o) {
    wallMs.push_back(o.wallMs);
    cpuMs.push_back(o.cpuSeconds * 1e3);
    firstMs.push_back(o.firstOutputMs);
    peakRssKb = std::max(peakRssKb, o.peakRssKb);
  }
  Json ToJson(bool withFirst = false) const {
    Json j = {{"wall_ms", Summary(wallMs)},
              {"cpu_ms", Summary(cpuMs)},
              {"peak_rss_kb", peakRssKb},
              {"instructions", instructions}};
    if (withFirst) j["first_frame_ms"] = Summary(firstMs);
    return j;
  }
};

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
  for (const char* part : {"SDL", "libGL", "libEGL", "libX", "libxcb", "wayland", "asound", "pulse", "libpng", "curl",
                           "ssl", "crypto", "gnutls", "freetype"})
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
    if (key == "--drive")
      drive = value;
    else if (key == "--godot")
      godot = value;
    else if (key == "--headless-runner")
      headlessRunner = value;
    else if (key == "--bench-dir")
      benchDir = value;
    else if (key == "--out")
      out = value;
    else if (key == "--runs")
      runs = std::max(1, std::atoi(value.c_str()));
    else if (key == "--cpu")
      g_cpu = std::max(0, std::atoi(value.c_str()));
  }
  if (drive.empty() || benchDir.empty() || out.empty()) {
    std::cerr << "usage: bench_process --drive FILE --bench-dir DIR --out FILE [--headless-runner FILE] [--godot FILE] "
                 "[--runs N] [--cpu N]\n";
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / ("drive-bench-process-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string data = (scratch / "data").string();
  const std::string firstFrame = (fs::path(benchDir) / "scripts" / "first_frame.txt").string();
  auto driveRun = [&](const std::string& script, bool fresh, const std::string& executable = {}) {
    std::vector<std::string> args = {
        executable.empty() ? drive : executable, "--headless", "--script", script, "--data", data};
    if (fresh) args.push_back("--fresh");
    return RunProcess(args, {}, Capture::Stderr);
  };
  // The first-frame script ends on its failed check, which the runner reports at once.
  auto firstFrameEnded = [](const Outcome& o) {
    return o.exitCode == 1 && o.out.find("bench_process: the first frame has ended") != std::string::npos;
  };

  Json result;
  result["ui_nodes"] = MenuUiNodes();

  const bool haveGodot = !godot.empty() && access(godot.c_str(), X_OK) == 0;
  const std::string project = (fs::path(benchDir) / "godot").string();
  for (const char* dir : {"godot-home", "godot-data", "godot-config"}) fs::create_directories(scratch / dir);
  // Godot reads the locale from LANG and complains on standard error about "C": a clean standard
  // error keeps its first-frame marker the first thing written there.
  const std::vector<std::string> godotEnv = {
      "HOME=" + (scratch / "godot-home").string(), "XDG_DATA_HOME=" + (scratch / "godot-data").string(),
      "XDG_CONFIG_HOME=" + (scratch / "godot-config").string(), "LANG=en_US.UTF-8"};
  const std::string nodes = "nodes=" + std::to_string(result["ui_nodes"].get<int>());
  auto godotArgs = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {godot, "--path", project};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const std::vector<std::string> godotFirst = godotArgs({"--quit", "--", nodes});
  auto godotFirstFrameEnded = [](const Outcome& o) {
    return o.exitCode == 0 && o.out.rfind("godot_first_frame", 0) == 0;
  };
  Json peer = {{"available", false}};
  std::string peerFailure;
  if (!haveGodot) peerFailure = godot.empty() ? "no --godot given" : godot + " is not installed";

  // Start-up, ours and the peer's in turn.
  driveRun(firstFrame, true);  // warms the page cache and leaves a store behind
  if (haveGodot) RunProcess(godotFirst, godotEnv, Capture::Stderr);
  Side startOurs, startPeer;
  std::vector<double> fresh;
  for (int i = 0; i < runs; ++i) {
    Outcome o = driveRun(firstFrame, false);
    if (!firstFrameEnded(o)) {
      std::cerr << "bench_process: drive ended with " << o.exitCode << ": " << o.out << '\n';
      return 1;
    }
    startOurs.Add(o);
    if (!haveGodot || !peerFailure.empty()) continue;
    Outcome g = RunProcess(godotFirst, godotEnv, Capture::Stderr);
    if (godotFirstFrameEnded(g))
      startPeer.Add(g);
    else
      peerFailure = "the peer's first run wrote no first-frame marker first (exit " + std::to_string(g.exitCode) + ")";
  }
  Side freshSide;
  for (int i = 0; i < std::max(3, runs / 4); ++i) {
    Outcome o = driveRun(firstFrame, true);
    fresh.push_back(o.firstOutputMs);
    freshSide.Add(o);
  }
  freshSide.instructions = Instructions({drive, "--headless", "--script", firstFrame, "--data", data, "--fresh"}, {},
                                        Capture::Stderr, false);
  result["fresh_start"] = freshSide.ToJson(true);
  startOurs.instructions =
      Instructions({drive, "--headless", "--script", firstFrame, "--data", data}, {}, Capture::Stderr, false);
  if (haveGodot && peerFailure.empty()) startPeer.instructions = Instructions(godotFirst, godotEnv, Capture::Stderr);
  result["drive_first_frame_ms"] = Summary(startOurs.firstMs);
  result["drive_first_frame_to_exit_ms"] = Summary(startOurs.wallMs);
  result["drive_first_frame_fresh_ms"] = Summary(fresh);
  result["drive_first_frame_peak_rss_kb"] = startOurs.peakRssKb;
  result["drive_first_frame_instructions"] = startOurs.instructions;
  {
    std::vector<std::string> args = {drive, "--headless", "--script", firstFrame, "--data", data};
    const std::vector<std::string> libraries =
        LoadedLibraries(RunProcess(args, {"LD_DEBUG=files"}, Capture::Stderr).out);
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

  // The idle menu and the driving round, as whole processes, ours and the peer's in turn.
  const int pairRuns = std::max(3, runs / 4);
  const std::string menuIdle = (fs::path(benchDir) / "scripts" / "menu_idle.txt").string();
  const std::string roundScript = (fs::path(benchDir) / "scripts" / "round.txt").string();
  // Menu frames: as many as menu_idle.txt's 65 s, the last 3,300 of them timed by the peer.
  constexpr int kPeerMeasured = 3300, kPeerShort = 300;
  auto peerMenu = [&](int measured) {
    return godotArgs({"--fixed-fps", "60", "--", nodes, "frames=" + std::to_string(measured)});
  };
  // round.txt's frames: 5.5 s to the level, 88 s in it (the autopilot from its fourth second),
  // 4 s back in the menu.
  const std::vector<std::string> peerRound =
      godotArgs({"res://Round.tscn", "--fixed-fps", "60", "--", nodes, "menu_frames=330", "level_frames=5280",
                 "autopilot_after=180", "menu_after=240"});
  Side menuOurs, menuPeer, roundOurs, roundPeer;
  std::vector<double> peerFrameUs;
  Outcome firstRound, peerRoundOut;
  for (int i = 0; i < pairRuns; ++i) {
    Outcome o = driveRun(menuIdle, false);
    if (o.exitCode != 0) {
      std::cerr << "bench_process: the idle menu ended with " << o.exitCode << ": " << o.out << '\n';
      return 1;
    }
    menuOurs.Add(o);
    Outcome r = driveRun(roundScript, true);
    if (i == 0) firstRound = r;
    if (r.exitCode == 0) roundOurs.Add(r);
    if (!haveGodot || !peerFailure.empty()) continue;
    Outcome g = RunProcess(peerMenu(kPeerMeasured), godotEnv);
    std::optional<double> frameUs = Field(g.out, "godot_frame_us");
    if (!frameUs) {
      peerFailure = "the peer's frame loop printed no figures (exit " + std::to_string(g.exitCode) + ")";
      continue;
    }
    peerFrameUs.push_back(*frameUs);
    menuPeer.Add(g);
    if (i == 0) peer["timer_ticks"] = Field(g.out, "godot_ticks").value_or(0);
    Outcome gr = RunProcess(peerRound, godotEnv);
    if (!Field(gr.out, "godot_round_frames")) {
      peerFailure = "the peer's round printed no figures (exit " + std::to_string(gr.exitCode) + ")";
      continue;
    }
    roundPeer.Add(gr);
    peerRoundOut = gr;
  }
  result["drive_round"] = {
      {"exit", firstRound.exitCode}, {"wall_ms", firstRound.wallMs}, {"peak_rss_kb", firstRound.peakRssKb}};
  menuOurs.instructions =
      Instructions({drive, "--headless", "--script", menuIdle, "--data", data}, {}, Capture::Stderr);
  roundOurs.instructions =
      Instructions({drive, "--headless", "--script", roundScript, "--data", data, "--fresh"}, {}, Capture::Stderr);
  result["menu_idle"] = menuOurs.ToJson();
  result["round"] = roundOurs.ToJson();

  if (haveGodot && peerFailure.empty()) {
    menuPeer.instructions = Instructions(peerMenu(kPeerMeasured), godotEnv, Capture::Stdout);
    const double shortRun = Instructions(peerMenu(kPeerShort), godotEnv, Capture::Stdout);
    roundPeer.instructions = Instructions(peerRound, godotEnv, Capture::Stdout);
    Outcome version = RunProcess({godot, "--version"}, godotEnv);
    peer["available"] = true;
    peer["version"] = version.out.substr(0, version.out.find('\n'));
    peer["ui_nodes"] = result["ui_nodes"];
    peer["frame_us"] = Summary(peerFrameUs);
    if (menuPeer.instructions > 0 && shortRun > 0)
      peer["frame_instructions"] = (menuPeer.instructions - shortRun) / (kPeerMeasured - kPeerShort);
    peer["start"] = startPeer.ToJson(true);
    peer["menu_idle"] = menuPeer.ToJson();
    peer["round"] = roundPeer.ToJson();
    peer["round_finish_frame"] = Field(peerRoundOut.out, "godot_round_finish_frame").value_or(-1);
    peer["round_distance_m"] = Field(peerRoundOut.out, "godot_round_distance").value_or(0);
  } else {
    peer["reason"] = peerFailure;
  }
  result["start_pair_ours"] = startOurs.ToJson(true);
  result["godot"] = peer;
  result["cpu"] = g_cpu;
  {
    std::ifstream load("/proc/loadavg");
    std::string one;
    load >> one;
    result["load_average"] = std::strtod(one.c_str(), nullptr);
  }
  fs::remove_all(scratch);
  std::ofstream(out) << result.dump(2) << '\n';
  std::cout << result.dump(2) << '\n';
  return 0;
}
