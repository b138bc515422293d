#include "app/DriveApp.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "app/ConsoleLog.h"
#include "app/InstallAndroidSide.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/SettingsFile.h"
#include "app/TraceWriter.h"
#include "content/Content.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"

namespace {

std::optional<std::filesystem::path> FromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

// The store file in dataDir, or an empty path (a store in memory) when the folder cannot be made.
std::filesystem::path OpenDataDir(const std::filesystem::path& dataDir, bool fresh) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    engine::Log::Error("cannot create the data directory " + dataDir.string() + ": " + ec.message() +
                       "; preferences are kept in memory for this run");
    return {};
  }
  if (fresh) DriveApp::DeleteStore(dataDir);
  return dataDir / DriveApp::kStoreFile;
}

// Keeps the log lines written before the Runner exists.
class EarlyLog : public engine::LogSink {
 public:
  EarlyLog() { engine::Log::AddSink(this); }
  ~EarlyLog() override { Stop(); }
  void Stop() { engine::Log::RemoveSink(this); }
  void Write(engine::LogLevel, std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

std::string DemoScript() { return "wait " + std::to_string(static_cast<int>(DriveApp::kDemoSeconds)) + "\nquit\n"; }

}  // namespace

std::filesystem::path DriveApp::FindAssets() {
  if (auto env = FromEnv("DRIVE_ASSETS")) return *env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / ".." / ".." / "assets";
    if (std::filesystem::exists(beside / "settings.json", ec)) return beside.lexically_normal();
  }
  return std::filesystem::path(DRIVE_ASSETS_DIR);
}

std::filesystem::path DriveApp::DefaultDataDir() {
  if (auto xdg = FromEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "drive";
  if (auto home = FromEnv("HOME")) return *home / ".local" / "share" / "drive";
  return std::filesystem::path("drive-data");
}

void DriveApp::DeleteStore(const std::filesystem::path& dataDir) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    std::filesystem::remove(dataDir / (std::string(kStoreFile) + suffix), ec);
  }
}

int DriveApp::Run(const CommandLine& options, WindowEntry window) {
  if (options.error) {
    std::cerr << "drive: " << *options.error << " (drive --help lists the options)\n";
    return Runner::kExitScriptError;
  }
  if (options.help) {
    std::cout << CommandLine::Usage();
    return Runner::kExitOk;
  }

  ParsedScript script = options.script ? Script::Load(*options.script) : Script::Parse(DemoScript());
  if (script.error) {
    // A line of the script is named; a file that cannot be read is said in plain words.
    std::cerr << "drive: " << (script.error->line ? "script error at " : "") << script.error->Describe() << '\n';
    return Runner::kExitScriptError;
  }

  engine::Assets::SetRoot(FindAssets());
  SettingsLoad settings = SettingsFile::Load(engine::Assets::Root() / "settings.json", options.settings);
  if (settings.error) {
    std::cerr << "drive: " << *settings.error << '\n';
    return Runner::kExitScriptError;
  }

  std::ofstream traceFile;
  std::optional<TraceWriter> trace;
  std::optional<ConsoleLog> console;
  if (options.trace) {
    std::error_code ec;
    if (options.trace->has_parent_path()) std::filesystem::create_directories(options.trace->parent_path(), ec);
    traceFile.open(*options.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      const int reason = errno;
      std::cerr << "drive: cannot write the trace " << options.trace->string() << ": " << std::strerror(reason) << '\n';
      return Runner::kExitScriptError;
    }
    trace.emplace(traceFile);
  } else {
    console.emplace();
  }
  int exitCode = Runner::kExitOk;
  {
    EarlyLog early;
    engine::Host host(OpenDataDir(options.data.value_or(DefaultDataDir()), options.fresh));
    if (trace) trace->Attach(host);
    // Headless runs repeat: the same script gives the same trace. A "seed" setting still wins.
    if (!window || options.headless) host.random.Seed(1);
    SettingsFile::Apply(settings.merged, host);
    auto android = settings.merged.find("android");
    InstallAndroidSide(host, android != settings.merged.end() ? *android : nlohmann::ordered_json::object());
    InstallContent(host);
    host.world.LoadSceneAsync(0);

    Runner runner(host, trace ? &*trace : nullptr);
    early.Stop();
    runner.AddEarlierLog(early.lines);
    std::optional<int> windowed;
    if (window) windowed = window(host, runner, options.script ? &script.commands : nullptr);
    if (windowed) {
      exitCode = *windowed;
    } else {
      if (!options.script)
        std::cout << "drive: no window, playing " << kDemoSeconds
                  << " s of the game headless; see drive --help for scripts\n";
      runner.SetRealtime(!options.script);
      exitCode = runner.Run(script.commands);
    }
    // What the game does while it shuts down is not part of the run's trace.
    if (trace) trace->Detach();
  }
  traceFile.flush();
  return exitCode;
}
