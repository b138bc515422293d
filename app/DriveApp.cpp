#include "app/DriveApp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "app/DataFolderLock.h"
#include "app/InstallAndroidSide.h"
#include "app/SettingsFile.h"
#include "content/Content.h"
#include "core/ScenarioEnum.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "runner/ConsoleLog.h"
#include "runner/RunStop.h"
#include "runner/Runner.h"
#include "runner/Script.h"
#include "runner/TraceWriter.h"
#include "tracereport/TraceOutputs.h"

namespace {

std::optional<std::filesystem::path> FromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}

namespace fs = std::filesystem;

// Files of the data folder that no other output of the run may overwrite.
std::vector<fs::path> StoreFiles(const fs::path& dataDir) {
  std::vector<fs::path> files;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    files.push_back(dataDir / (std::string(DriveApp::kStoreFile) + suffix));
  files.push_back(dataDir / DataFolderLock::kLockFile);
  return files;
}

// Whether path names one of the store's files, spelt any way (relative, through a link, ..).
bool IsStoreFile(const fs::path& path, const fs::path& dataDir) {
  std::error_code ec;
  const fs::path normal = fs::weakly_canonical(fs::absolute(path, ec), ec);
  for (const fs::path& file : StoreFiles(dataDir)) {
    std::error_code fileError;
    if (fs::equivalent(path, file, fileError)) return true;
    if (!ec && normal == fs::weakly_canonical(fs::absolute(file, fileError), fileError) && !fileError) return true;
  }
  return false;
}

bool StartsWith(const fs::path& file, std::string_view magic) {
  std::ifstream in(file, std::ios::binary);
  std::string head(magic.size(), '\0');
  return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

// Why an output may not overwrite the file at path, or nothing: a SQLite database (any game's
// store) or one of its side files, or a file another process holds locked (another game's lock).
std::optional<std::string> ForeignFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  constexpr std::string_view kSqlite{"SQLite format 3\0", 16};
  if (StartsWith(path, kSqlite)) return "is a SQLite database";
  const std::string name = path.string();
  for (std::string_view suffix : {"-wal", "-shm", "-journal"})
    if (name.size() > suffix.size() && name.ends_with(suffix) &&
        StartsWith(name.substr(0, name.size() - suffix.size()), kSqlite))
      return "belongs to a SQLite database";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops the probe's own lock
  if (locked) return "is locked by another process";
  return std::nullopt;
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
  return std::filesystem::path(kNoHomeDataDir);
}

void DriveApp::DeleteStore(const std::filesystem::path& dataDir) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    std::filesystem::remove(dataDir / (std::string(kStoreFile) + suffix), ec);
  }
}

std::optional<std::string> DriveApp::CheckOutputPaths(const CommandLine& options, const fs::path& dataDir) {
  const std::pair<const char*, const std::optional<fs::path>*> named[] = {
      {"--script", &options.script},
      {"--trace", &options.trace},
      {"--report", &options.report},
  };
  for (auto& [option, path] : named)
    if (*path && IsStoreFile(**path, dataDir))
      return std::string(option) + " " + (*path)->string() + " names a file of the preference store in " +
             dataDir.string() + "; give another file";
  for (auto& [option, path] : named)
    if (*path && std::string_view(option) != "--script")  // read, not written
      if (auto why = ForeignFile(**path))
        return std::string(option) + " " + (*path)->string() + " " + *why +
               "; it is not overwritten, give another file";
  return std::nullopt;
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

  const fs::path dataDir = options.data.value_or(DefaultDataDir());
  if (!options.data && dataDir == kNoHomeDataDir)
    std::cerr << "drive: neither XDG_DATA_HOME nor HOME is set; the game's data is kept in "
              << fs::absolute(dataDir).string() << " (give another folder with --data)\n";
  if (auto clash = CheckOutputPaths(options, dataDir)) {
    std::cerr << "drive: " << *clash << '\n';
    return Runner::kExitScriptError;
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

  // The runner writes JSON lines; a report or a Trace Event file is made of them after the run.
  TraceOutputs outputs(options.trace, *TraceOutputs::ParseFormat(options.traceFormat), options.report, options.audit);
  if (outputs.error()) {
    std::cerr << "drive: " << *outputs.error() << '\n';
    return Runner::kExitScriptError;
  }
  // Every output is known to be writable before the run, not found unwritable after it.
  if (auto unwritable = outputs.CheckWritable()) {
    std::cerr << "drive: " << *unwritable << '\n';
    return Runner::kExitNotSaved;
  }

  // One game per data folder: taken before --fresh deletes anything and before the trace
  // (which may be the other instance's) is truncated.
  std::error_code dataError;
  engine::CreatePrivateFolder(dataDir, dataError);
  if (dataError) {
    std::cerr << "drive: cannot create the data folder " << dataDir.string() << " (" << dataError.message() << ")\n";
    return Runner::kExitNotSaved;
  }
  DataFolderLock folderLock(dataDir);
  if (!folderLock.ok()) {
    std::cerr << "drive: " << folderLock.error() << '\n';
    return Runner::kExitNotSaved;
  }
  if (options.fresh) DeleteStore(dataDir);

  std::ofstream traceFile;
  std::optional<TraceWriter> trace;
  std::optional<ConsoleLog> console;
  if (const auto& lines = outputs.linesPath()) {
    std::error_code ec;
    if (lines->has_parent_path()) std::filesystem::create_directories(lines->parent_path(), ec);
    engine::CreatePrivateFile(*lines, ec);
    traceFile.open(*lines, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      const int reason = errno;
      std::cerr << "drive: cannot write the trace " << lines->string() << ": " << std::strerror(reason) << '\n';
      return Runner::kExitNotSaved;
    }
    trace.emplace(traceFile);
  }
  if (!options.trace) console.emplace();
  int exitCode = Runner::kExitOk;
  {
    EarlyLog early;
    engine::Host host(dataDir / kStoreFile);
    if (trace) trace->Attach(host);
    // Headless runs repeat: the same script gives the same trace. A "seed" setting still wins.
    if (!window || options.headless) host.random.Seed(1);
    SettingsFile::Apply(settings.merged, host);
    auto android = settings.merged.find("android");
    InstallAndroidSide(host, android != settings.merged.end() ? *android : nlohmann::ordered_json::object());
    InstallContent(host);
    host.world.LoadSceneAsync(SceneIndex(ScenarioEnum::Default));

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
      if (!options.script && exitCode == Runner::kExitOk)
        std::cout << "drive: the " << kDemoSeconds
                  << " s demo is over; drive --help lists the options and the script verbs\n";
    }
    if (trace && !trace->ok()) {
      std::cerr << "drive: cannot write the trace " << outputs.linesPath()->string() << " (" << trace->error() << ")\n";
      if (exitCode == Runner::kExitOk) exitCode = Runner::kExitNotSaved;
    }
    if (!RunStop::outputError().empty()) {
      std::cerr << "drive: " << RunStop::outputError() << '\n';
      if (exitCode == Runner::kExitOk) exitCode = Runner::kExitNotSaved;
    }
    // What the game does while it shuts down is not part of the run's trace.
    if (trace) trace->Detach();
    // The run's last commit: a failure is said on the console whatever else the run wrote to.
    if (!host.prefs->Close()) {
      std::cerr << "drive: the game's progress could not be saved to " << host.prefs->file().string() << " ("
                << host.prefs->lastError() << ")\n";
      if (exitCode == Runner::kExitOk) exitCode = Runner::kExitNotSaved;
    }
  }
  traceFile.close();
  if (auto error = outputs.Finish(settings.merged)) {
    std::cerr << "drive: " << *error << '\n';
    if (exitCode == Runner::kExitOk) exitCode = Runner::kExitScriptError;
  }
  if (int signal = RunStop::signal())
    std::cerr << "drive: stopped by " << RunStop::SignalName(signal) << " (the run ended as at quit)\n";
  return exitCode;
}
