// bench_window: the desktop window beside its peer, Godot 3's GLES3 renderer drawing the same
// driving scene (bench/godot-drive), both on Mesa's llvmpipe under the same X server and pinned
// to the same two processors (the two least busy when it starts; the X server is pinned to them
// too), as figures for bench_results. For each game, in one run, repeated and interleaved so a
// change of the machine's load falls on both:
//   - the CPU time of a driving frame, all threads: the CPU time of a run with kFrames more
//     driving frames less that of the same run without them, over kFrames (start-up cancels);
//     the wall time and the X server's CPU time per frame the same way;
//   - the frame's split by thread (llvmpipe's rasteriser threads, the main thread, the rest):
//     the shares of /proc/PID/task/*/stat, sampled as the long run drives, of that CPU time;
//   - where the time goes by shared object (the game's own code, the GL driver, llvmpipe's
//     compiled shaders, ...): perf's cpu-clock samples of the same two runs, subtracted;
//   - resident, proportional and unique memory while it drives (/proc/PID/smaps_rollup);
//   - instructions per frame where the processor's counters can be read (perf stat), else why not.
// Then for our window alone: the driving frame at every phone shape of the layout check (60 fps
// is 16.7 ms), the resident set over four minutes of driving (it must stay flat), and with
// --layout the layout check's time. Needs a display (DISPLAY, e.g. under xvfb-run at 2600x2600 for
// the tallest shape); without one it writes why and no figures.
//
// Usage: bench_window --drive FILE --out FILE [--layout FILE] [--godot FILE --godot-project DIR]
//                     [--repetitions N] [--pair-only]
// --pair-only measures the side-by-side pair and the profile alone (no shapes, soak or layout check).
#include <dirent.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "engine/PhoneShapes.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Driving frames between the short and the long run, and the same at each phone shape: whole
// seconds of game time (60 frames each), as the script waits.
constexpr int kFrames = 600;
constexpr int kShapeFrames = 600;
constexpr int kPeerLeadFrames = 60;  // the peer's short run: its first second of driving
constexpr int kSoakRounds = 4;       // four rounds of a minute: four minutes of driving
constexpr int kRoundSeconds = 60;
constexpr double kSampleMs = 100;  // threads and memory, while a run goes
constexpr double kSpreadMarked = 0.2;
constexpr double kMemoryQuietMs = 500;  // the last memory sample this long before the exit: still driving

const char* const kToDriving = "wait 5\nclick MenuWnd/StartBtn\nwait 0.5\nclick Level1\nwait 3\nautopilot on\nwait 2\n";

using Shape = engine::PhoneShape;
constexpr const auto& kShapes = engine::kPhoneShapes;  // the layout check's phone shapes

std::string SizeName(Shape s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Level 1 to the finish and again, `rounds` times: the autopilot reaches the win dialog within the
// round, whose first button loads the level anew.
std::string DrivingRounds(int rounds) {
  std::string script;
  for (int i = 0; i < rounds; ++i)
    script += "wait " + std::to_string(kRoundSeconds - 5) +
              "\nautopilot off\nclick confirmBtn\nwait 4\nautopilot on\nwait 1\n";
  return script;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<int> Affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> all;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) all.push_back(cpu);
  return all;
}

// Busy and total jiffies of every processor ("cpu3 ..." lines of /proc/stat).
std::map<int, std::pair<double, double>> ProcessorTimes() {
  std::map<int, std::pair<double, double>> times;
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3]))) continue;
    std::istringstream fields(line.substr(3));
    int cpu;
    double v, total = 0, idle = 0;
    fields >> cpu;
    for (int i = 0; fields >> v; ++i) {
      total += v;
      if (i == 3 || i == 4) idle += v;  // idle, iowait
    }
    times[cpu] = {total - idle, total};
  }
  return times;
}

// The share of the machine that was busy between two readings.
double BusyShare(const std::map<int, std::pair<double, double>>& a, const std::map<int, std::pair<double, double>>& b) {
  double busy = 0, total = 0;
  for (const auto& [cpu, t] : b)
    if (auto it = a.find(cpu); it != a.end()) {
      busy += t.first - it->second.first;
      total += t.second - it->second.second;
    }
  return total > 0 ? busy / total : 0;
}

// The two processors of this process's set that were least busy over a second.
std::vector<int> QuietProcessors() {
  std::vector<int> all = Affinity();
  if (all.size() <= 2) return all;
  auto before = ProcessorTimes();
  sleep(1);
  auto after = ProcessorTimes();
  std::vector<std::pair<double, int>> busy;
  for (int cpu : all) {
    double b = 0;
    if (before.count(cpu) && after.count(cpu)) {
      const double total = after[cpu].second - before[cpu].second;
      b = total > 0 ? (after[cpu].first - before[cpu].first) / total : 0;
    }
    busy.push_back({b, cpu});
  }
  std::sort(busy.begin(), busy.end());
  std::vector<int> two{busy[0].second, busy[1].second};
  std::sort(two.begin(), two.end());
  return two;
}

std::vector<int> Tasks(int pid) {
  std::vector<int> tids;
  if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
    while (dirent* e = readdir(dir))
      if (std::isdigit(static_cast<unsigned char>(e->d_name[0]))) tids.push_back(std::atoi(e->d_name));
    closedir(dir);
  }
  return tids;
}

// A thread's (or with task < 0, the whole process's) name and user + system time in clock ticks.
std::optional<std::pair<std::string, double>> TaskTimes(int pid, int task) {
  const std::string path = "/proc/" + std::to_string(pid) + (task < 0 ? "" : "/task/" + std::to_string(task)) + "/stat";
  const std::string stat = ReadText(path);
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return std::pair{stat.substr(open + 1, close - open - 1), utime + stime};
}

double ProcessSeconds(int pid) {
  auto t = pid > 0 ? TaskTimes(pid, -1) : std::nullopt;
  return t ? t->second / static_cast<double>(sysconf(_SC_CLK_TCK)) : 0;
}

// The X server of DISPLAY when it is an Xvfb this user may see: its pid, else 0.
int FindXvfb(const std::string& display) {
  const std::string number = display.substr(display.find(':'));
  const std::string wanted = number.substr(0, number.find('.'));
  int found = 0;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* e = readdir(dir)) {
      if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
      const std::string base = std::string("/proc/") + e->d_name;
      if (ReadText(base + "/comm") != "Xvfb\n") continue;
      std::string cmdline = ReadText(base + "/cmdline");
      std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
      if ((cmdline + " ").find(" " + wanted + " ") != std::string::npos) found = std::atoi(e->d_name);
    }
    closedir(dir);
  }
  return found;
}

void Pin(int pid, const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  for (int tid : Tasks(pid)) sched_setaffinity(tid, sizeof set, &set);
}

struct Memory {
  double atMs = 0;
  long rssKb = 0, pssKb = 0, ussKb = 0;
};

std::optional<Memory> ReadMemory(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  if (!in) return std::nullopt;
  Memory m;
  std::string line;
  while (std::getline(in, line)) {  // "Rss:   123456 kB", after the mapping's own line
    std::istringstream fields(line);
    std::string key;
    long kb = 0;
    if (!(fields >> key >> kb)) continue;
    if (key == "Rss:")
      m.rssKb = kb;
    else if (key == "Pss:")
      m.pssKb = kb;
    else if (key == "Private_Clean:" || key == "Private_Dirty:")
      m.ussKb += kb;
  }
  if (m.rssKb == 0) return std::nullopt;
  return m;
}

// The CPU seconds of a run's threads by kind at one sample: llvmpipe's rasteriser threads, the
// main thread, all of them.
struct ThreadTimes {
  double atMs = 0, raster = 0, main = 0, all = 0;
};

// One run of a game, with what was seen of it while it ran.
struct Run {
  bench::Outcome outcome;
  std::vector<ThreadTimes> threads;
  double xvfbSeconds = 0;
  std::optional<Memory> memory;  // the last sample while it was still driving
};

// How a game is started: its command line for a run of `frames` more driving frames than its
// short run, at a size.
using Command = std::function<std::vector<std::string>(int frames, Shape shape)>;

struct Game {
  std::string name;
  Command command;
  std::vector<std::string> env;
};

// Plays runs of a game on the benchmark's processors, watching its threads and memory every
// kSampleMs and the X server's CPU time around it; one for the whole benchmark.
class Runner {
 public:
  Runner(std::vector<int> cpus, int xvfb) : cpus_(std::move(cpus)), xvfb_(xvfb) {}

  Run Play(const Game& game, int frames, Shape shape, const std::vector<std::string>& prefix = {}) {
    std::vector<std::string> argv = prefix;
    for (std::string& a : game.command(frames, shape)) argv.push_back(std::move(a));
    std::map<int, std::pair<std::string, double>> threads;
    std::vector<Memory> memory;
    int pid = 0;
    bench::RunOptions options;
    options.cpus = cpus_;
    options.env = game.env;
    options.sampleMs = kSampleMs;
    Run run;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    options.sample = [&](int child, double atMs) {
      pid = child;
      for (int tid : Tasks(child))
        if (auto t = TaskTimes(child, tid)) threads[tid] = *t;
      ThreadTimes now{atMs};
      for (const auto& [tid, t] : threads) {  // a thread that ended keeps its last figure
        if (t.first.rfind("llvmpipe-", 0) == 0)
          now.raster += t.second / tick;
        else if (tid == pid)
          now.main += t.second / tick;
        now.all += t.second / tick;
      }
      run.threads.push_back(now);
      if (auto m = ReadMemory(child)) {
        m->atMs = atMs;
        memory.push_back(*m);
      }
    };
    const double xvfbBefore = ProcessSeconds(xvfb_);
    run.outcome = bench::RunProcess(argv, options);
    run.xvfbSeconds = ProcessSeconds(xvfb_) - xvfbBefore;
    for (const Memory& m : memory)
      if (m.atMs <= run.outcome.wallMs - kMemoryQuietMs) run.memory = m;
    return run;
  }

 private:
  std::vector<int> cpus_;
  int xvfb_;
};

Json Stats(std::vector<double> values) {
  if (values.empty()) return nullptr;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  const double spread = median > 0 ? (values.back() - values.front()) / median : 0;
  return {{"median", median},
          {"min", values.front()},
          {"max", values.back()},
          {"spread", spread},
          {"marked", spread > kSpreadMarked},
          {"runs", n},
          {"values", values}};
}

// Per-frame figures of short and long runs, repetition by repetition.
struct Pairs {
  std::vector<double> cpu, wall, xvfb, raster, main, other;
  void Add(const Run& base, const Run& more, int frames) {
    const double perFrame = 1000.0 / frames;
    cpu.push_back((more.outcome.cpuSeconds - base.outcome.cpuSeconds) * perFrame);
    wall.push_back((more.outcome.wallMs - base.outcome.wallMs) / frames);
    xvfb.push_back((more.xvfbSeconds - base.xvfbSeconds) * perFrame);
    // The split of that figure by thread: the shares of the long run's threads over its driving
    // alone, from when the short run had ended to just before its own end (a difference of two
    // runs' thread times would carry the start-up's shader compiling on the main thread, which
    // varies by more than the frames' own main-thread time).
    const ThreadTimes* from = nullptr;
    const ThreadTimes* to = nullptr;
    for (const ThreadTimes& t : more.threads) {
      if (!from && t.atMs >= base.outcome.wallMs) from = &t;
      if (t.atMs <= more.outcome.wallMs - kMemoryQuietMs) to = &t;
    }
    if (!from || !to || to->all - from->all <= 0) return;
    const double all = to->all - from->all;
    raster.push_back(cpu.back() * (to->raster - from->raster) / all);
    main.push_back(cpu.back() * (to->main - from->main) / all);
    other.push_back(cpu.back() - raster.back() - main.back());
  }
  Json Figures() const {
    return {{"cpu_ms_per_frame", Stats(cpu)},          {"wall_ms_per_frame", Stats(wall)},
            {"xvfb_cpu_ms_per_frame", Stats(xvfb)},    {"raster_threads_ms_per_frame", Stats(raster)},
            {"main_thread_ms_per_frame", Stats(main)}, {"other_threads_ms_per_frame", Stats(other)}};
  }
};

bool Ok(const Run& r) { return r.outcome.exitCode == 0; }

std::string Failure(const std::string& game, const Run& r) {
  return game + " exited " + std::to_string(r.outcome.exitCode);
}

// The first line of the output holding `word`, without its end.
std::string LineWith(const std::string& out, const std::string& word) {
  const size_t at = out.find(word);
  if (at == std::string::npos) return "";
  const size_t begin = out.rfind('\n', at), end = out.find('\n', at);
  return out.substr(begin == std::string::npos ? 0 : begin + 1,
                    end == std::string::npos ? std::string::npos : end - begin - 1);
}

// "Game: 212 fps (draw 4.7 ms)" in the player's frame-rate report.
std::optional<double> ReportedFps(const std::string& out) {
  const size_t at = out.find("Game: ");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(out.c_str() + at + 6, nullptr);
}

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Whether `perf stat` reads the processor's instruction counter here; the reason when not.
std::optional<std::string> InstructionsUnavailable() {
  if (Capture("command -v perf").empty()) return "perf is not installed";
  const std::string out = Capture("perf stat -x , -e instructions:u true 2>&1");
  if (out.find("<not supported>") != std::string::npos || out.find("<not counted>") != std::string::npos)
    return "the processor's instruction counter is not offered here (perf stat -e instructions: <not supported>, "
           "as in a virtual machine without a PMU)";
  if (out.find("instructions") == std::string::npos) return "perf stat failed: " + out.substr(0, 200);
  return std::nullopt;
}

// The instructions:u count perf stat wrote (CSV) for one run.
std::optional<double> CountedInstructions(const fs::path& file) {
  std::istringstream lines(ReadText(file));
  std::string line;
  while (std::getline(lines, line))
    if (line.find("instructions") != std::string::npos) {
      char* end = nullptr;
      const double v = std::strtod(line.c_str(), &end);
      if (end != line.c_str()) return v;
    }
  return std::nullopt;
}

// Where the CPU time goes by shared object: perf report's sample counts of one profile.
std::map<std::string, double> SamplesByObject(const fs::path& data) {
  std::map<std::string, double> samples;
  std::istringstream lines(Capture("perf report -i '" + data.string() + "' --stdio --sort dso -n -q 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string share, object;
    double count = 0;
    if (!(fields >> share >> count) || share.empty() || share.back() != '%') continue;
    std::getline(fields >> std::ws, object);
    object.erase(object.find_last_not_of(" \t") + 1);  // the column is padded
    samples[object] += count;
  }
  return samples;
}

// The group a shared object's time belongs to: `own` are the game's own objects (its executable
// first, then its renderer's module if it has one apart).
std::string GroupOf(const std::string& object, const std::vector<std::string>& own) {
  for (size_t i = 0; i < own.size(); ++i)
    if (object == own[i]) return i == 0 ? "game" : "renderer";
  if (object.find("libBullet") != std::string::npos || object.find("libLinearMath") != std::string::npos)
    return "physics";
  if (object == "[unknown]" || object.rfind("[JIT]", 0) == 0 || object.rfind("perf-", 0) == 0)
    return "shaders";  // llvmpipe's compiled shaders run from anonymous memory
  for (const char* gl : {"swrast_dri", "libgallium", "libLLVM", "libGLX", "libGL", "libEGL", "libglapi", "libGLES"})
    if (object.find(gl) != std::string::npos) return "gl_driver";
  if (object.find("kernel") != std::string::npos) return "kernel";
  for (const char* lib : {"libc.so", "libc-", "libm.so", "libstdc++", "libgcc", "ld-linux"})
    if (object.find(lib) != std::string::npos) return "c_runtime";
  for (const char* lib : {"libX", "libxcb", "libSDL", "libxshm"})
    if (object.find(lib) != std::string::npos) return "window_system";
  return "other";
}

// The profile of the frames alone: the long run's samples less the short run's, by group.
Json Profile(const std::map<std::string, double>& base, const std::map<std::string, double>& more,
             const std::vector<std::string>& own) {
  std::map<std::string, double> groups;
  double total = 0;
  for (const auto& [object, count] : more) {
    auto it = base.find(object);
    const double frames = count - (it == base.end() ? 0 : it->second);
    groups[GroupOf(object, own)] += frames;
    total += frames;
  }
  Json shares = Json::object();
  if (total <= 0) return shares;
  for (const char* g :
       {"game", "renderer", "physics", "gl_driver", "shaders", "kernel", "c_runtime", "window_system", "other"})
    shares[g] = std::max(0.0, groups[g] / total);
  return shares;
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive, out, layout, godot, godotProject;
  int repetitions = 3;
  bool pairOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    if (key == "--pair-only") {
      pairOnly = true;
      continue;
    }
    if (i + 1 >= argc) break;
    std::string value = argv[++i];
    if (key == "--drive")
      drive = value;
    else if (key == "--out")
      out = value;
    else if (key == "--layout")
      layout = value;
    else if (key == "--godot")
      godot = value;
    else if (key == "--godot-project")
      godotProject = value;
    else if (key == "--repetitions")
      repetitions = std::max(1, std::atoi(value.c_str()));
  }
  if (drive.empty() || out.empty()) {
    std::cerr << "usage: bench_window --drive FILE --out FILE [--layout FILE] [--godot FILE --godot-project DIR] "
                 "[--repetitions N] [--pair-only]\n";
    return 2;
  }
  auto write = [&out](const Json& result) {
    std::ofstream(out) << result.dump(2) << '\n';
    std::cout << result.dump(2) << '\n';
  };
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    write({{"available", false}, {"reason", "no display (run it under xvfb-run)"}});
    return 0;
  }
  const fs::path scratch = fs::temp_directory_path() / ("drive-bench-window-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const auto machineBefore = ProcessorTimes();
  double loadBefore[3] = {0, 0, 0};
  getloadavg(loadBefore, 3);
  const std::vector<int> cpus = QuietProcessors();
  const int xvfb = FindXvfb(display);
  if (xvfb > 0) Pin(xvfb, cpus);
  Runner runner(cpus, xvfb);
  const std::vector<std::string> llvmpipe = {"LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe", "LP_NUM_THREADS=2"};

  // Ours: the script drives to the level and then on for `frames` more frames (60 a second of
  // game time under a script).
  int scripts = 0;
  auto script = [&](const std::string& text) {
    const fs::path file = scratch / ("script" + std::to_string(++scripts) + ".txt");
    std::ofstream(file) << text << "quit\n";
    return file.string();
  };
  auto settings = [&](Shape shape) {
    const fs::path file = scratch / ("settings-" + SizeName(shape) + ".json");
    std::ofstream(file) << Json{{"screen", {{"width", shape.width}, {"height", shape.height}}}}.dump() << '\n';
    return file.string();
  };
  Game ours{
      "drive",
      [&](int frames, Shape shape) {
        std::string text = kToDriving;
        if (frames > 0) text += "wait " + std::to_string(frames / 60) + "\n";  // whole seconds
        return std::vector<std::string>{
            drive,    "--script", script(text), "--settings", settings(shape), "--data", (scratch / "data").string(),
            "--fresh"};
      },
      llvmpipe};
  ours.env.push_back("DRIVE_TEXT_CACHE=on");
  std::optional<Game> peer;
  if (!godot.empty() && fs::exists(godot) && fs::exists(fs::path(godotProject) / "project.godot")) {
    peer = Game{"godot",
                [&](int frames, Shape shape) {
                  return std::vector<std::string>{godot,
                                                  "--audio-driver",
                                                  "Dummy",
                                                  "--path",
                                                  godotProject,
                                                  "--resolution",
                                                  SizeName(shape),
                                                  "--fixed-fps",
                                                  "60",
                                                  "--",
                                                  "frames=" + std::to_string(kPeerLeadFrames + frames)};
                },
                llvmpipe};
    // Its user data (logs, shader cache) in the scratch folder, not in the home folder.
    peer->env.push_back("XDG_DATA_HOME=" + (scratch / "godot-data").string());
    peer->env.push_back("XDG_CACHE_HOME=" + (scratch / "godot-cache").string());
    peer->env.push_back("XDG_CONFIG_HOME=" + (scratch / "godot-config").string());
  }

  const Shape landscape = kShapes[0];
  Json result = {{"available", true}, {"processors", cpus},         {"size", SizeName(landscape)},
                 {"frames", kFrames}, {"repetitions", repetitions}, {"xvfb_pinned", xvfb > 0}};
  result["load_average_at_start"] = loadBefore[0];

  // The pair, interleaved: ours short and long, the peer's short and long, again.
  Pairs ourPairs, peerPairs;
  std::optional<Memory> ourMemory, peerMemory;
  std::string ourContext, peerContext, peerVersion, failure;
  std::vector<double> ourFps;
  for (int rep = 0; rep < repetitions && failure.empty(); ++rep) {
    Run base = runner.Play(ours, 0, landscape), more = runner.Play(ours, kFrames, landscape);
    if (!Ok(base) || !Ok(more)) {
      failure = Failure("drive", Ok(base) ? more : base);
      break;
    }
    ourPairs.Add(base, more, kFrames);
    if (more.memory) ourMemory = more.memory;
    if (auto fps = ReportedFps(more.outcome.out)) ourFps.push_back(*fps);
    ourContext = LineWith(more.outcome.out, "OpenGL");
    if (!peer) continue;
    Run peerBase = runner.Play(*peer, 0, landscape), peerMore = runner.Play(*peer, kFrames, landscape);
    if (!Ok(peerBase) || !Ok(peerMore) || peerMore.outcome.out.find("godot_frames=") == std::string::npos) {
      result["godot_failure"] =
          Failure("godot", Ok(peerBase) ? peerMore : peerBase) + ": " + peerMore.outcome.out.substr(0, 400);
      peer.reset();
      continue;
    }
    peerPairs.Add(peerBase, peerMore, kFrames);
    if (peerMore.memory) peerMemory = peerMore.memory;
    peerContext = LineWith(peerMore.outcome.out, "OpenGL");
    peerVersion = LineWith(peerMore.outcome.out, "Godot Engine");
  }
  if (!failure.empty()) {
    fs::remove_all(scratch);
    write({{"available", false}, {"reason", "the scripted window run failed (" + failure + ")"}});
    return 0;
  }
  auto memoryJson = [](const std::optional<Memory>& m) -> Json {
    if (!m) return nullptr;
    return {{"rss_kb", m->rssKb}, {"pss_kb", m->pssKb}, {"uss_kb", m->ussKb}};
  };
  result["drive"] = ourPairs.Figures();
  result["drive"]["memory"] = memoryJson(ourMemory);
  result["drive"]["reported_fps"] = Stats(ourFps);
  result["drive"]["context"] = ourContext;
  if (peer) {
    // Godot's CPU over ours pair by pair: each pair ran back to back, under the same load.
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ourPairs.cpu.size(), peerPairs.cpu.size()); ++i)
      if (ourPairs.cpu[i] > 0) ratios.push_back(peerPairs.cpu[i] / ourPairs.cpu[i]);
    result["cpu_ratio_godot_to_ours"] = Stats(ratios);
    result["godot"] = peerPairs.Figures();
    result["godot"]["memory"] = memoryJson(peerMemory);
    result["godot"]["context"] = peerContext;
    result["godot"]["version"] = peerVersion;
  } else if (!result.contains("godot_failure")) {
    result["godot_failure"] = "not run (no --godot FILE with --godot-project DIR)";
  }

  // Where the frames' time goes: cpu-clock samples (which need no processor counter) of one more
  // short and long run each.
  if (!Capture("command -v perf").empty()) {
    auto profile = [&](const Game& game, const std::vector<std::string>& own) {
      std::map<std::string, double> samples[2];
      for (int i = 0; i < 2; ++i) {
        const fs::path data = scratch / (game.name + std::to_string(i) + ".perf");
        runner.Play(
            game, i ? kFrames : 0, landscape,
            {"/usr/bin/env", "perf", "record", "-q", "-e", "cpu-clock", "-F", "999", "-o", data.string(), "--"});
        samples[i] = SamplesByObject(data);
      }
      return Profile(samples[0], samples[1], own);
    };
    result["drive"]["profile"] = profile(ours, {fs::path(drive).filename().string(), "libdrive_window.so"});
    if (peer) result["godot"]["profile"] = profile(*peer, {fs::path(godot).filename().string()});
  }

  // Instructions where the processor counts them.
  if (std::optional<std::string> why = InstructionsUnavailable()) {
    result["instructions"] = {{"available", false}, {"reason", *why}};
  } else {
    auto instructions = [&](const Game& game) -> Json {
      std::optional<double> counted[2];
      for (int i = 0; i < 2; ++i) {
        const fs::path file = scratch / (game.name + std::to_string(i) + ".stat");
        runner.Play(game, i ? kFrames : 0, landscape,
                    {"/usr/bin/env", "perf", "stat", "-x", ",", "-e", "instructions:u", "-o", file.string(), "--"});
        counted[i] = CountedInstructions(file);
      }
      if (!counted[0] || !counted[1]) return nullptr;
      return (*counted[1] - *counted[0]) / kFrames;
    };
    result["instructions"] = {{"available", true}, {"drive_per_frame", instructions(ours)}};
    if (peer) result["instructions"]["godot_per_frame"] = instructions(*peer);
  }

  // The machine's load over the whole run, beside the figures it may have moved.
  auto finish = [&] {
    double loadAfter[3] = {0, 0, 0};
    getloadavg(loadAfter, 3);
    result["load_average_at_end"] = loadAfter[0];
    result["machine_busy_share"] = BusyShare(machineBefore, ProcessorTimes());
    fs::remove_all(scratch);
    write(result);
    return 0;
  };
  if (pairOnly) return finish();

  // 60 fps at every phone shape: our driving frame's wall time there (the landscape shape's from
  // the pairs above).
  Json shapes = Json::array();
  for (Shape shape : kShapes) {
    Pairs pairs;
    if (shape.width == landscape.width && shape.height == landscape.height) {
      pairs = ourPairs;
    } else {
      for (int rep = 0; rep < std::min(repetitions, 2); ++rep) {
        Run base = runner.Play(ours, 0, shape), more = runner.Play(ours, kShapeFrames, shape);
        if (Ok(base) && Ok(more)) pairs.Add(base, more, kShapeFrames);
      }
    }
    shapes.push_back(
        {{"size", SizeName(shape)}, {"wall_ms_per_frame", Stats(pairs.wall)}, {"cpu_ms_per_frame", Stats(pairs.cpu)}});
  }
  result["shapes"] = shapes;

  // Four minutes of driving, the resident set sampled as it goes: it must stay flat.
  {
    Game soakGame = ours;
    soakGame.command = [&](int, Shape) {
      return std::vector<std::string>{
          drive,    "--script", script(kToDriving + DrivingRounds(kSoakRounds)), "--data", (scratch / "data").string(),
          "--fresh"};
    };
    bench::RunOptions options;
    options.cpus = cpus;
    options.env = soakGame.env;
    options.rssSampleMs = 100;
    bench::Outcome soak = bench::RunProcess(soakGame.command(0, landscape), options);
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
    }
    result["soak"] = memory;
  }

  if (!layout.empty()) {
    bench::RunOptions options;
    options.cpus = cpus;
    options.env = llvmpipe;
    bench::Outcome check = bench::RunProcess({layout, "--report-only"}, options);
    result["layout"] = {{"exit", check.exitCode}, {"wall_ms", check.wallMs}, {"cpu_seconds", check.cpuSeconds}};
  }

  return finish();
}
