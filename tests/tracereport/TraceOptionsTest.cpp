// drive's --report, --trace-format and --audit: what each run writes, and the combinations that
// stop before the run.
#include <gtest/gtest.h>

#include <fstream>

#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "runner/Runner.h"
#include "tracereport/FullRound.h"
#include "tracereport/TraceEventRules.h"

namespace {

namespace fs = std::filesystem;

// These tests run drive inside the test process and judge it by its exit code, its error output
// and the files it leaves. Each test gets its own folder, named after it, holding a script that
// waits and quits. Run puts a fixed set of arguments before the test's own, with the data folder
// inside that same folder. A run that starts creates the data folder, so its absence is how the
// tests tell that drive stopped beforehand.
class TraceOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("traceoptions-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run left behind, since the checks compare the folder's
    // full listing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // drive reads the script.
    std::ofstream(dir_ / "script.txt") << "wait 5\nquit\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "--headless", "--script", (dir_ / "script.txt").string(), "--data", (dir_ / "data").string(), "--fresh"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The views point into the strings of args, so args must stay alive and unchanged until Run is
    // done.
    std::vector<std::string_view> views(args.begin(), args.end());
    return DriveApp::Run(CommandLine::Parse(views));
  }
  std::string At(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted to compare with a
    // written list. Only the top level is read: the data folder counts as one name whatever it
    // holds.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(TraceOptions, AReportWithoutATraceLeavesOnlyThePage) {
  ASSERT_EQ(Run({"--report", At("run.html")}), Runner::kExitOk);
  // The full listing also shows that no trace file is left beside the page.
  EXPECT_EQ(Files(), (std::vector<std::string>{"data", "run.html", "script.txt"}));
  std::string html = ReadFile(dir_ / "run.html");
  EXPECT_NE(html.find("data-count=\"msg/202/replied\">1<"), std::string::npos);
  // The settings shown are the merged ones, shipped defaults included.
  EXPECT_NE(html.find("&quot;start&quot;: &quot;official&quot;"), std::string::npos);
}

TEST_F(TraceOptions, ChromeFormatWritesTraceEventsAtTheTracePath) {
  std::ofstream(dir_ / "audit.txt") << "form channel http\nofficial 2 qorbvads.txt\nadvise 2 -\n";
  ASSERT_EQ(Run({"--trace", At("run.json"), "--trace-format", "chrome", "--report", At("run.html"), "--audit",
                 At("audit.txt")}),
            Runner::kExitOk);
  EXPECT_EQ(Files(), (std::vector<std::string>{"audit.txt", "data", "run.html", "run.json", "script.txt"}));
  // In this format the whole file is one JSON value, so it parses in one go, unlike the default of
  // one object per line.
  auto file = nlohmann::json::parse(ReadFile(dir_ / "run.json"));
  EXPECT_TRUE(TraceEventViolations(file).empty());
  // A nearly empty file would have hardly any rule to break, so the lack of violations counts only
  // together with enough events.
  EXPECT_GT(file["traceEvents"].size(), 20u);
  std::string html = ReadFile(dir_ / "run.html");
  EXPECT_NE(html.find("official 2 qorbvads.txt"), std::string::npos);
  EXPECT_EQ(html.find("advise 2 -"), std::string::npos);
}

TEST_F(TraceOptions, CombinationsThatCannotWorkStopBeforeTheRun) {
  // Run adds these arguments last, so an option that ends the list really has no value after it.
  struct Case {
    std::vector<std::string> args;
    const char* why;
  } cases[] = {
      {{"--trace-format", "chrome"}, "chrome without a trace"},
      {{"--trace-format", "html"}, "an unknown format"},
      {{"--trace-format"}, "no format"},
      {{"--audit", At("audit.txt"), "--trace", At("t.jsonl")}, "an audit without a report"},
      {{"--report", At("missing-audit.html"), "--audit", At("nowhere.txt")}, "an audit that is not there"},
      {{"--trace", At("same"), "--report", At("same")}, "the report over the trace"},
      {{"--report"}, "no report file"},
  };
  // The audit file exists, so the case of an audit without a report can fail only for the missing
  // report.
  std::ofstream(dir_ / "audit.txt") << "form channel\n";
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), Runner::kExitScriptError) << c.why;
    // The cases share one folder: if one of them starts a run, the data folder stays and the later
    // cases fail here as well.
    EXPECT_FALSE(fs::exists(dir_ / "data")) << c.why << ": the run started";
  }
}

// Found before the run, not after it: exit 3 with the reason, nothing played, nothing left.
TEST_F(TraceOptions, AnOutputThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  // A folder stands where the output file should go, and below, a plain file stands where a folder
  // should be. The two give different system errors.
  fs::create_directories(dir_ / "folder.html");
  std::ofstream(dir_ / "file") << "a file, not a folder\n";
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--report", At("folder.html")}, "cannot write the report " + At("folder.html") + " (Is a directory)"},
      {{"--report", At("file/run.html")}, "cannot write the report " + At("file/run.html") + " (Not a directory)"},
      {{"--trace", At("folder.html"), "--trace-format", "chrome"},
       "cannot write the Trace Event file " + At("folder.html") + " (Is a directory)"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(c.args), Runner::kExitNotSaved) << c.said;
    // The comparison is exact, so the reason must be the only thing written to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "drive: " + c.said + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "data")) << c.said << ": the run started";
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"file", "folder.html", "script.txt"}));
}

}  // namespace
