// The drive executable's options and whole runs: data directory, --fresh, settings errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/DriveApp.h"
#include "engine/prefs/PreferenceStore.h"
#include "runner/Runner.h"

namespace {

namespace fs = std::filesystem;

// The views point at the callers' string literals, whose characters outlive the vector that dies
// on return.
CommandLine Parse(std::vector<std::string_view> args) { return CommandLine::Parse(args); }

TEST(CommandLine, ReadsEveryOption) {
  // Every value is different, so an option stored in the wrong field would show.
  CommandLine c = Parse(
      {"--headless", "--script", "s.txt", "--trace", "t.jsonl", "--data", "d", "--settings", "x.json", "--fresh"});
  // The streamed part is evaluated only when the assertion fails, so an empty error is not
  // dereferenced.
  ASSERT_FALSE(c.error) << *c.error;
  EXPECT_TRUE(c.headless);
  EXPECT_TRUE(c.fresh);
  EXPECT_FALSE(c.help);
  EXPECT_EQ(c.script, fs::path("s.txt"));
  EXPECT_EQ(c.trace, fs::path("t.jsonl"));
  EXPECT_EQ(c.data, fs::path("d"));
  EXPECT_EQ(c.settings, fs::path("x.json"));
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_FALSE(Parse({}).script);
}

// A bare word is reported like an unknown option, and an empty value counts as a missing one.
TEST(CommandLine, UnknownOptionsAndMissingValuesAreErrors) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--headless", "script.txt"}, "unknown option script.txt"},
      {{"--script"}, "--script needs a value"},
      {{"--trace", ""}, "--trace needs a value"},
  };
  for (auto& c : cases) {
    CommandLine parsed = Parse(c.args);
    // Fatal, because the next check dereferences the error.
    ASSERT_TRUE(parsed.error) << c.error;
    EXPECT_EQ(*parsed.error, c.error);
  }
  // A parse error travels inside the CommandLine: Run turns it into the exit code, so the caller
  // need not check first.
  EXPECT_EQ(DriveApp::Run(Parse({"--bogus"})), Runner::kExitScriptError);
}

// Gives each test an empty folder named after it and runs the whole application in this process on
// files inside it. The tests change process-wide state (umask, environment, current folder) in
// places, and those that do put it back themselves.
class DriveAppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("drive-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown may have left a store here, which would change what the test
    // sees.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes unchanged (binary, NUL included). The temporary stream closes at the end of
  // its statement, so the file is complete when the path is returned. A name with a folder in it
  // needs that folder to exist already.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  // Runs a script with the same trace and data paths on each call, so a second call in a test
  // meets the store the first one left. A null settings leaves the option out.
  int Run(const std::string& script, bool fresh, const char* settings = nullptr) {
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     Write("script.txt", script).string(),
                                     "--trace",
                                     (dir_ / "trace.jsonl").string(),
                                     "--data",
                                     (dir_ / "data").string()};
    if (fresh) args.push_back("--fresh");
    if (settings) {
      args.push_back("--settings");
      args.push_back(Write("settings.json", settings).string());
    }
    // The views point into args, so args must not grow after this line and must live until Run
    // returns.
    std::vector<std::string_view> views(args.begin(), args.end());
    return DriveApp::Run(CommandLine::Parse(views));
  }
  // The trace as one string; a file that does not exist gives an empty one.
  std::string Trace() const {
    std::ifstream in(dir_ / "trace.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// Two runs without --fresh both find 1200, so a run keeps the store as it was; the third, with
// --fresh, finds the preference not set at all.
TEST_F(DriveAppRun, TheStoreInTheDataDirectoryIsKeptUntilFresh) {
  fs::create_directories(dir_ / "data");
  {
    // The inner block closes this store before the application opens the same file.
    engine::PreferenceStore store(dir_ / "data" / DriveApp::kStoreFile);
    store.SetInt("CurrentCoinNum", 1200);
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_EQ(Run("expect pref CurrentCoinNum 1200\n", false), Runner::kExitOk) << Trace();
  EXPECT_NE(Trace().find(R"("type":"quit")"), std::string::npos);
  EXPECT_EQ(Run("expect pref CurrentCoinNum 1200\n", false), Runner::kExitOk) << Trace();
  EXPECT_EQ(Run("expect pref CurrentCoinNum 1200\n", true), Runner::kExitExpectFailed);
  // The trace is JSON, so the quotes in the message are stored as \" and the searched text needs
  // the backslashes.
  EXPECT_NE(Trace().find("pref \\\"CurrentCoinNum\\\" is not set"), std::string::npos) << Trace();
}

// The store is opened before the script plays, and this script runs no frame, so the line about
// the damage can only be found if the log is gathered from the start.
TEST_F(DriveAppRun, ExpectLogSeesWhatHappenedBeforeTheFirstFrame) {
  fs::create_directories(dir_ / "data");
  Write("data/prefs.sqlite", "this is not a database, it is a text file of some length");
  EXPECT_EQ(Run("expect log is damaged\n", false), Runner::kExitOk) << Trace();
}

// The second script is wrong only on its second line, which shows that the whole script is parsed
// before anything is carried out. Both runs pass --fresh, so an error noticed later would already
// have cost the player's store.
TEST_F(DriveAppRun, BadSettingsOrScriptStopBeforeTheStoreIsOpened) {
  EXPECT_EQ(Run("frames 1\n", true, R"({"screen": {"width": "wide"}})"), Runner::kExitScriptError);
  EXPECT_EQ(Run("frames 1\nfly away\n", true), Runner::kExitScriptError);
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_FALSE(fs::exists(dir_ / "trace.jsonl"));
}

// Each start-up error is one line on stderr in plain words, naming the file and why, and exits 2
// (3 for an output that cannot be written).
TEST_F(DriveAppRun, StartUpErrorsSayWhatFileAndWhy) {
  const std::string missing = (dir_ / "missing.txt").string();
  // ok.txt has two uses: it is a valid script, and in the trace case it stands where a folder
  // should be, so opening ok.txt/t.jsonl fails with "Not a directory".
  const std::string script = Write("ok.txt", "quit\n").string();
  struct Case {
    std::vector<std::string> args;
    std::string said;
    // Used by the cases that give no code of their own; the unwritable trace is the one that does.
    int code = Runner::kExitScriptError;
  } cases[] = {
      {{"--headless", "--script", missing}, "drive: cannot read script " + missing + " (No such file or directory)\n"},
      {{"--headless", "--script", script, "--settings", missing},
       "drive: settings: cannot read " + missing + " (No such file or directory)\n"},
      {{"--headless", "--script", script, "--trace", (dir_ / "ok.txt" / "t.jsonl").string()},
       "drive: cannot write the trace " + (dir_ / "ok.txt" / "t.jsonl").string() + ": Not a directory\n",
       Runner::kExitNotSaved},
      {{"--headless", "--script", Write("bad.txt", "jump 3\n").string()},
       "drive: script error at line 1 (\"jump 3\"): unknown verb \"jump\"\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    ::testing::internal::CaptureStderr();
    int code = DriveApp::Run(CommandLine::Parse(views));
    // Compares all of stderr, so an extra line fails the test as surely as a wrong one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(code, c.code) << c.said;
  }
}

// Each must stop the start with exit 2 and a line that names the key or the file, never abort.
TEST_F(DriveAppRun, EveryBadSettingOrPathStopsTheStartWithItsReason) {
  fs::create_directories(dir_ / "folder");
  // 100,000 open brackets and as many closing ones: a parser that recursed once per level could
  // exhaust the stack, so the refusal has to come at the limit of 256.
  const std::string deep = "{\"android\": {\"info\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}}";
  // The NUL case passes its length because a plain literal would end at the NUL: 11 bytes for the
  // first object, 1 for the NUL and 12 for the second make 24. The expected "byte 12" therefore
  // counts from one.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"number overflow",
       {"--settings", Write("s1.json", R"({"screen":{"width":1e400}})").string()},
       "number overflow parsing '1e400' under \"screen/width\""},
      {"settings folder",
       {"--settings", (dir_ / "folder").string()},
       "settings: cannot read " + (dir_ / "folder").string() + " (it is a folder)"},
      {"CA file folder",
       {"--settings", Write("s2.json", R"({"services":{"caFile":")" + (dir_ / "folder").string() + "\"}}").string()},
       "settings: \"services/caFile\" names " + (dir_ / "folder").string() + ", which cannot be read (it is a folder)"},
      {"CA file missing",
       {"--settings", Write("s3.json", R"({"services":{"caFile":"absent.pem"}})").string()},
       "\"services/caFile\" names absent.pem, which cannot be read (No such file or directory)"},
      {"a NUL byte",
       {"--settings", Write("s6.json", std::string("{\"seed\": 3}\0{\"start\": 1}", 24)).string()},
       "is not valid JSON: a NUL byte at byte 12"},
      {"nested 100,000 deep",
       {"--settings", Write("s4.json", deep).string()},
       "is not valid JSON: nested deeper than 256 levels under \"android/info\""},
      {"key written as a path",
       {"--settings", Write("s5.json", R"({"screen/width": 720})").string()},
       "unknown key \"screen/width\": a key is not written as a path; nest it, as in {\"screen\": {\"width\": 720}}"},
      {"script folder",
       {"--script", (dir_ / "folder").string()},
       "cannot read script " + (dir_ / "folder").string() + " (it is a folder)"},
      {"trace is the store",
       {"--trace", (dir_ / "data" / "prefs.sqlite").string()},
       "--trace " + (dir_ / "data" / "prefs.sqlite").string() + " names a file of the preference store"},
      {"trace is the store's log",
       {"--trace", (dir_ / "data" / ".." / "data" / "prefs.sqlite-wal").string()},
       "names a file of the preference store"},
      {"script is the store",
       {"--script", (dir_ / "data" / "prefs.sqlite").string()},
       "names a file of the preference store"},
      {"trace is another game's store",
       {"--trace", (dir_ / "other" / "prefs.sqlite").string()},
       "--trace " + (dir_ / "other" / "prefs.sqlite").string() + " is a SQLite database; it is not overwritten"},
      {"report is another store's log",
       {"--report", (dir_ / "other" / "prefs.sqlite-wal").string()},
       "belongs to a SQLite database"},
      {"trace is another game's lock",
       {"--trace", (dir_ / "other" / "drive.lock").string()},
       "is locked by another process"},
  };
  fs::create_directories(dir_ / "other");
  // Must stay open through the loop: SQLite normally deletes the -wal file when the last
  // connection closes, and one case aims the report at that file.
  engine::PreferenceStore other(dir_ / "other" / DriveApp::kStoreFile);
  other.SetInt("CurrentCoinNum", 7);
  ASSERT_TRUE(other.Flush());  // open: its log is there
  // Held until the test ends, so that the drive.lock case meets a lock that is taken.
  DataFolderLock otherGame(dir_ / "other");
  ASSERT_TRUE(otherGame.ok());
  fs::create_directories(dir_ / "data");
  {
    // The run's own store, filled and closed before the loop; its value is read again at the end.
    engine::PreferenceStore store(dir_ / "data" / DriveApp::kStoreFile);
    store.SetInt("CurrentCoinNum", 1200);
    ASSERT_TRUE(store.Flush());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A complete, valid command line; each case then adds the one option that spoils it.
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     Write("script.txt", "quit\n").string(),
                                     "--trace",
                                     (dir_ / "trace.jsonl").string(),
                                     "--data",
                                     (dir_ / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());  // a later option replaces an earlier one
    std::vector<std::string_view> views(args.begin(), args.end());
    testing::internal::CaptureStderr();
    int code = DriveApp::Run(CommandLine::Parse(views));
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, Runner::kExitScriptError) << console;
    // A part is enough here, since several cases give only the end or the middle of the message.
    EXPECT_NE(console.find(c.error), std::string::npos) << console;
  }
  // Several cases aimed the trace or the script at this store, so the value proves that the
  // refusal came before anything was written to it.
  engine::PreferenceStore store(dir_ / "data" / DriveApp::kStoreFile);
  EXPECT_EQ(store.GetInt("CurrentCoinNum"), 1200);
}

// On Linux /dev/full can be opened but fails each write for lack of space. The failure thus
// appears after start-up, and a script that itself went well must still not exit with success.
TEST_F(DriveAppRun, ATraceThatCannotBeWrittenEndsTheRunNonZero) {
  std::vector<std::string> args = {"--headless",
                                   "--script",
                                   Write("script.txt", "wait 10\nquit\n").string(),
                                   "--trace",
                                   "/dev/full",
                                   "--data",
                                   (dir_ / "data").string()};
  std::vector<std::string_view> views(args.begin(), args.end());
  testing::internal::CaptureStderr();
  EXPECT_EQ(DriveApp::Run(CommandLine::Parse(views)), Runner::kExitNotSaved);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "drive: cannot write the trace /dev/full (No space left on device)\n");
}

// The files hold only "x", so they are recognized by name and not by content. DeleteStore takes
// the data folder, not the path of the store.
TEST_F(DriveAppRun, DeleteStoreRemovesTheStoreAndItsSideFilesOnly) {
  for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "keep.txt"}) Write(name, "x");
  DriveApp::DeleteStore(dir_);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite-wal"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite-shm"));
  EXPECT_TRUE(fs::exists(dir_ / "keep.txt"));
}

TEST_F(DriveAppRun, WhatHoldsThePlayersDataIsPrivateWhateverTheUmask) {
  // With a umask of 0 the system removes no permission bits, so the modes checked below are the
  // ones the program asked for.
  const mode_t saved = umask(0);
  std::vector<std::string> args = {"--headless",
                                   "--script",
                                   Write("script.txt", "wait 3\nquit\n").string(),
                                   "--trace",
                                   (dir_ / "out" / "trace.jsonl").string(),
                                   "--report",
                                   (dir_ / "out" / "run.html").string(),
                                   "--data",
                                   (dir_ / "data" / "deep").string()};
  std::vector<std::string_view> views(args.begin(), args.end());
  const int code = DriveApp::Run(CommandLine::Parse(views));
  // Restored before the assertion, which returns on failure and would leave the whole test process
  // with a umask of 0.
  umask(saved);
  ASSERT_EQ(code, Runner::kExitOk);
  // The mask drops the set-id and sticky bits, which a new folder can inherit from its parent, and
  // keeps the nine for owner, group and others.
  auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  // Both levels that the run had to create are checked, since a private inner folder alone would
  // leave the outer one open.
  EXPECT_EQ(mode(dir_ / "data"), fs::perms::owner_all);
  EXPECT_EQ(mode(dir_ / "data" / "deep"), fs::perms::owner_all);
  for (const fs::path& file :
       {dir_ / "data" / "deep" / DriveApp::kStoreFile, dir_ / "data" / "deep" / DataFolderLock::kLockFile,
        dir_ / "out" / "trace.jsonl", dir_ / "out" / "run.html"})
    EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write) << file;
}

TEST_F(DriveAppRun, WithoutHomeTheRunSaysWhereItKeepsTheData) {
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Copies, because changing the environment may invalidate the pointers getenv returned. After
  // this, home and xdg serve only to tell whether the variable was set.
  const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
  const fs::path savedCwd = fs::current_path();
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  // With neither variable set the data goes under the current folder, so the test moves to its own
  // folder to keep drive-data out of the place it was started from.
  fs::current_path(dir_);
  // Leaves out --data on purpose: the option would hide the fallback.
  std::vector<std::string> args = {"--headless", "--script", Write("script.txt", "quit\n").string(), "--trace",
                                   (dir_ / "trace.jsonl").string()};
  std::vector<std::string_view> views(args.begin(), args.end());
  testing::internal::CaptureStderr();
  const int code = DriveApp::Run(CommandLine::Parse(views));
  const std::string said = testing::internal::GetCapturedStderr();
  // Put back before the checks and before TearDown deletes the folder that is current until now.
  fs::current_path(savedCwd);
  // A variable that was not set before stays unset, instead of coming back empty.
  if (home) setenv("HOME", savedHome.c_str(), 1);
  if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  EXPECT_EQ(code, Runner::kExitOk);
  EXPECT_EQ(said, "drive: neither XDG_DATA_HOME nor HOME is set; the game's data is kept in " +
                      (dir_ / "drive-data").string() + " (give another folder with --data)\n");
  EXPECT_TRUE(fs::exists(dir_ / "drive-data" / DriveApp::kStoreFile));
}

// An absolute XDG_DATA_HOME wins. An empty or a relative one is ignored, as the XDG base directory
// rules ask, and the path falls back to .local/share under HOME; "drive" is appended in either
// case.
TEST(DriveApp, DataDirectoryFollowsXdgThenHome) {
  std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DriveApp::DefaultDataDir(), fs::path("/data/xdg/drive"));
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(DriveApp::DefaultDataDir(), fs::path("/home/ann/.local/share/drive"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(DriveApp::DefaultDataDir(), fs::path("/home/ann/.local/share/drive"));
  setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
