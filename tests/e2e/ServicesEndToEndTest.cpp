// The game against the operators' services stand-in, end to end: the headless runner, the real
// HTTP client and real TLS on loopback, and the shipped content.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesServer.h"
#include "app/CommandLine.h"
#include "app/DriveApp.h"
#include "platform/PlatformMessage.h"
#include "runner/Runner.h"
#include "support/TestServers.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// ipLocation is a string that itself holds JSON, hence the escaped quotes. In switchFile just
// "vivo" is true, so a channel that reads another member gives a visibly different switch.
const Json kAnswers = Json::parse(R"({
  "switchFile": {"oppo": false, "vivo": true, "hw": false},
  "ipLocation": "{\"province\":\"西藏自治区\",\"city\":\"拉萨市\"}",
  "params": {"default": "GG0"},
  "attribution": {"check": {"code": 1, "status": 0}, "report": "ok"}
})");

// Each test works in a directory of its own that holds the assets copy, settings, script, trace
// and player data. The game runs inside the test process, so a test can read its static state
// after Run as well as its trace.
class ServicesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run of the same test may have left, since the recursive copy
    // below would fail on files that already exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets");
    // A copy of the shipped assets, so a test can change the ad configuration.
    fs::copy(fs::path(DRIVE_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    // The last argument makes this replace a value already set in the environment.
    setenv("DRIVE_ASSETS", (dir_ / "assets").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DRIVE_ASSETS");
    fs::remove_all(dir_);
  }

  // Changes the record in use of the shipped ad configuration.
  void EditAdParam(const std::function<void(Json&)>& edit) {
    fs::path file = dir_ / "assets" / "广告参数SO.json";
    std::ifstream in(file);
    Json config = Json::parse(in);
    // Edits the first entry only. The result is written back to the same file, so the edits of
    // several calls in one test add up.
    edit(config["adParams"][0]);
    std::ofstream(file) << config.dump();
  }

  // Writes the settings and script, runs the game to its end and returns the exit code. The
  // "services" member is always replaced by the server's own, then handed to serviceOverride_.
  // With fresh set to false the data directory of the previous run is used again, which is how a
  // test plays a second start of the same installation.
  int Run(ServicesServer& server, const std::string& script, bool fresh = true, Json settings = Json::object()) {
    settings["services"] = server.ServiceSettings();
    if (serviceOverride_) serviceOverride_(settings["services"]);
    std::ofstream(dir_ / "settings.json") << settings.dump();
    std::ofstream(dir_ / "script.txt") << script;
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     (dir_ / "script.txt").string(),
                                     "--trace",
                                     (dir_ / "trace.jsonl").string(),
                                     "--data",
                                     (dir_ / "data").string(),
                                     "--settings",
                                     (dir_ / "settings.json").string()};
    if (fresh) args.push_back("--fresh");
    // The views point into the strings of args, so nothing may be added to args after this line,
    // and args has to live until the run returns.
    std::vector<std::string_view> views(args.begin(), args.end());
    return DriveApp::Run(CommandLine::Parse(views));
  }

  // Returns the trace entries of one type in file order, so back() is the latest. A missing trace
  // file gives an empty list.
  std::vector<Json> TraceLines(std::string_view type) const {
    std::vector<Json> out;
    std::ifstream in(dir_ / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, a line that is not valid JSON comes back as discarded and is
      // skipped, for example a last line that was cut short.
      auto j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("type", "") == type) out.push_back(j);
    }
    return out;
  }
  std::string TraceText() const {
    std::ifstream in(dir_ / "trace.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<Json> BannerDecisions() const {
    std::vector<Json> out;
    for (auto& ad : TraceLines("ad"))
      if (ad["request"] == "banner") out.push_back(ad);
    return out;
  }
  // Collects the action names from the server's request log in order of arrival. The log belongs
  // to the server, so after a second run against the same server the list still holds the actions
  // of the first.
  static std::vector<std::string> ReportedActions(const ServicesServer& server) {
    std::vector<std::string> actions;
    for (const std::string& line : server.log()) {
      auto at = line.find("&action=");
      // The prefix test keeps report requests only. 8 is the length of "&action=", so
      // "&action=time1&" yields "time1"; without a following '&' the name runs to the end of the
      // line.
      if (line.rfind("GET /api/index/huawei?", 0) == 0 && at != std::string::npos)
        actions.push_back(line.substr(at + 8, line.find('&', at + 8) - at - 8));
    }
    return actions;
  }

  fs::path dir_;
  // Empty unless a test sets it. Run calls it after filling in the server's hosts, so it can
  // replace or blank single ones.
  std::function<void(Json&)> serviceOverride_;
};

// The start page and the vendor chain take a few seconds; then the menu is up.
constexpr const char* kToMenu = "wait 8\nexpect visible MenuWnd\n";

TEST_F(ServicesEndToEnd, TheSwitchFileSetsTheSwitchOfTheBuildsChannel) {
  ServicesServer server(kAnswers);
  EXPECT_EQ(Run(server, kToMenu), Runner::kExitOk) << TraceText();
  EXPECT_TRUE(PlatformMessage::mNetSwitch) << "VIVO reads the \"vivo\" member";

  // Overrides the channel for the second run. "hw" is false where "vivo" was true, so a switch
  // merely left over from the first run would fail the check.
  Json huawei = {
      {"android", {{"info", {{"mServertype", "dev_server"}, {"mChannel", 3}, {"mCompany", "c"}, {"mQQ", "1"}}}}}};
  EXPECT_EQ(Run(server, kToMenu, true, huawei), Runner::kExitOk) << TraceText();
  EXPECT_FALSE(PlatformMessage::mNetSwitch) << "HUAWEI reads the \"hw\" member";
  bool fetched = false;
  for (auto& line : server.log()) fetched |= line == "GET /VantorAD/qorbvads.txt";
  EXPECT_TRUE(fetched);
}

TEST_F(ServicesEndToEnd, TheIpLookupWithholdsBannersInAListedCityAndReleasesThemElsewhere) {
  // Turns on the location limit with list 1. The same configuration serves both runs, so the
  // answer of the IP lookup is what makes the difference between them.
  EditAdParam([](Json& p) {
    p["AdLimitPara"]["LimitLocationOpen"] = true;
    p["AdLimitPara"]["LimitLocationType"] = 1;
  });
  ServicesServer elsewhere(kAnswers);
  // The extra wait gives the run time to reach a banner decision; the test has nothing to judge
  // without one.
  ASSERT_EQ(Run(elsewhere, std::string(kToMenu) + "wait 31\n"), Runner::kExitOk) << TraceText();
  // Read before the second run, which uses the same trace path.
  auto released = BannerDecisions();
  ASSERT_FALSE(released.empty()) << TraceText();
  EXPECT_TRUE(released.back()["allowed"].get<bool>()) << released.back().dump();

  Json listed = kAnswers;
  listed["ipLocation"] = "{\"province\":\"浙江省\",\"city\":\"杭州市\"}";
  ServicesServer hangzhou(listed);
  ASSERT_EQ(Run(hangzhou, std::string(kToMenu) + "wait 31\nexpect log Vessa_AD_Frame - Pos\n"), Runner::kExitOk)
      << TraceText();
  auto withheld = BannerDecisions();
  ASSERT_FALSE(withheld.empty());
  EXPECT_FALSE(withheld.back()["allowed"].get<bool>()) << withheld.back().dump();
  // Names the rule that refused, so a banner withheld for some other reason does not pass.
  EXPECT_EQ(withheld.back()["rule"], "IsLimitLocation");
}

TEST_F(ServicesEndToEnd, TheParameterServicesGG2LetsTheTarskPolicyShowBanners) {
  // The value of Sorrel is sent as canshu, and the answers below give GG2 for "banner" but GG0 by
  // default. Getting type 2 therefore shows that the configured value reached the service.
  EditAdParam([](Json& p) {
    p["ADLimitType"] = 1;
    p["Quill_PKG"] = "com.velkor.drive";
    p["Sorrel"] = "banner";
  });
  Json answers = kAnswers;
  answers["params"] = {{"default", "GG0"}, {"byCanshu", {{"banner", "GG2"}}}};
  ServicesServer server(answers);
  // The params host carries its port, so the default 15855 is not added.
  ASSERT_EQ(Run(server, std::string(kToMenu) + "wait 31\nexpect log getGGTypes[0]: 2\n"), Runner::kExitOk)
      << TraceText();
  auto decisions = BannerDecisions();
  ASSERT_FALSE(decisions.empty());
  EXPECT_TRUE(decisions.back()["allowed"].get<bool>()) << decisions.back().dump();
  bool asked = false;
  // The path has to start at index 4, right after "GET ". A prefix is enough here because more
  // parameters follow canshu.
  for (auto& line : server.log()) asked |= line.find("/api/index/params?pkm=com.velkor.drive&canshu=banner") == 4;
  EXPECT_TRUE(asked);
}

TEST_F(ServicesEndToEnd, ABuyUserIsReportedActiveOncePerInstallationAndTime1AfterAMinuteOfPlay) {
  ServicesServer server(kAnswers);
  // The stored 1 marks a buy user. The wait of 62 passes the minute of play after which time1 is
  // reported.
  ASSERT_EQ(Run(server, std::string(kToMenu) + "expect pref ismailiang 1\nwait 62\nexpect pref is_active 1\n"),
            Runner::kExitOk)
      << TraceText();
  auto actions = ReportedActions(server);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "active"), 1);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "time1"), 1);

  // The same data directory and the same server: the log still holds the first run's report, so a
  // count of 1 means the second start added none.
  ASSERT_EQ(Run(server, kToMenu, /*fresh*/ false), Runner::kExitOk) << TraceText();
  actions = ReportedActions(server);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "active"), 1) << "not again on the same installation";
}

TEST_F(ServicesEndToEnd, EachOfTheFirstFiveWatchedVideosOfABuyUserIsReported) {
  ServicesServer server(kAnswers);
  std::string script = std::string(kToMenu) + "expect pref ismailiang 1\n";
  // Six rounds, one more than is reported, so the list below also shows that the sixth video sends
  // nothing. The two frames let the dialog open before its button is clicked.
  for (int i = 0; i < 6; ++i) script += "click CoinAddBtn\nframes 2\nclick HUDWnd/confirmBtn\nwait 3\n";
  ASSERT_EQ(Run(server, script), Runner::kExitOk) << TraceText();
  std::vector<std::string> shows;
  for (const std::string& action : ReportedActions(server))
    if (action.rfind("show", 0) == 0) shows.push_back(action);
  // Compares the whole list, so a repeated, missing or misordered report fails as well.
  EXPECT_EQ(shows, (std::vector<std::string>{"show1", "show2", "show3", "show4", "show5"}));
}

TEST_F(ServicesEndToEnd, AnUnreachableAttributionServerStoresNotABuyUserAndNothingIsReported) {
  ServicesServer server(kAnswers);
  testing_support::ClosedPort closed;
  // Holds the closed port by reference, so it may be called only while this test's locals are
  // alive.
  serviceOverride_ = [&](Json& services) { services["attribution"] = closed.host(); };
  // 2 is stored for a user who is not a buy user. The wait of 62 is there because a buy user would
  // have been reported with time1 by then, so the empty list means something.
  ASSERT_EQ(Run(server, std::string(kToMenu) + "wait 2\nexpect pref ismailiang 2\nwait 62\n"), Runner::kExitOk)
      << TraceText();
  EXPECT_TRUE(ReportedActions(server).empty());
  EXPECT_NE(TraceText().find("[GameBehavior] IsBuyUser: False"), std::string::npos);
}

// The answers drive-services ships (tools/services.json) are what an operator would serve: each
// build kind that asks a service is allowed its banners by the answer it gets, over real requests.
TEST_F(ServicesEndToEnd, TheShippedAnswersReleaseBannersInEveryBuildKind) {
  std::ifstream in(fs::path(DRIVE_SOURCE_DIR) / "tools" / "services.json");
  const Json shipped = Json::parse(in);
  // One build kind: its edit is applied to a fresh copy of the configuration, and asked is
  // compared with whole request lines, including the order of the parameters.
  struct Case {
    const char* build;
    std::function<void(Json&)> edit;
    const char* asked;  // the request line the stand-in must have seen
  } cases[] = {
      {"normal", [](Json&) {}, "GET /VantorAD/qorbvads.txt"},
      {"region list 0",
       [](Json& p) {
         p["AdLimitPara"]["LimitLocationOpen"] = true;
         p["AdLimitPara"]["LimitLocationType"] = 0;
       },
       "GET /getIp"},
      {"region list 1",
       [](Json& p) {
         p["AdLimitPara"]["LimitLocationOpen"] = true;
         p["AdLimitPara"]["LimitLocationType"] = 1;
       },
       "GET /getIp"},
      {"region list 3",
       [](Json& p) {
         p["AdLimitPara"]["LimitLocationOpen"] = true;
         p["AdLimitPara"]["LimitLocationType"] = 3;
       },
       "GET /getIp"},
      {"Tarsk",
       [](Json& p) {
         p["ADLimitType"] = 1;
         p["Quill_PKG"] = "com.velkor.drive";
         p["Sorrel"] = "ad";
       },
       "GET /api/index/params?pkm=com.velkor.drive&canshu=ad&url=new&yys=yd"},
      {"Quenby",
       [](Json& p) {
         // Both fields hold two comma-separated values, and the expected request carries the
         // second of each: "a,b" gives pkm=b and "x,y" gives canshu=y.
         p["ADLimitType"] = 2;
         p["Quill_PKG"] = "a,b";
         p["Sorrel"] = "x,y";
       },
       "GET /api/index/params?pkm=b&canshu=y&url=new&yys=yd"},
      {"Morrow",
       [](Json& p) {
         p["ADLimitType"] = 3;
         p["Quill_PKG"] = "com.velkor.drive";
         p["Sorrel"] = "ad";
       },
       "GET /api/index/params?pkm=com.velkor.drive&canshu=ad&url=new&yys=yd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    // Edits are written back to the file, so the shipped one has to be restored first. Otherwise
    // the location limit switched on by the region cases would still be on for Tarsk and those
    // after it.
    fs::copy_file(fs::path(DRIVE_SOURCE_DIR) / "assets" / "广告参数SO.json", dir_ / "assets" / "广告参数SO.json",
                  fs::copy_options::overwrite_existing);
    EditAdParam(c.edit);
    // A new server for each case starts with an empty log, so a request made by an earlier case
    // cannot satisfy the check.
    ServicesServer server(shipped);
    ASSERT_EQ(Run(server, std::string(kToMenu) + "wait 31\n"), Runner::kExitOk) << TraceText();
    auto log = server.log();
    EXPECT_NE(std::find(log.begin(), log.end(), c.asked), log.end()) << c.asked;
    for (auto& http : TraceLines("http")) EXPECT_EQ(http["result"], "success") << http.dump();
    for (auto& line : TraceLines("log")) EXPECT_NE(line["level"], "error") << line.dump();
    auto decisions = BannerDecisions();
    ASSERT_FALSE(decisions.empty());
    EXPECT_TRUE(decisions.back()["allowed"].get<bool>()) << decisions.back().dump();
  }
}

// Without any service host (build/bin/drive on its own) nothing is asked and nothing fails: one
// line at information level per service, and the buy-user question stays open for a later run.
TEST_F(ServicesEndToEnd, WithoutHostsEachServiceSaysSoOnceAndNothingIsStoredAsFailed) {
  // Switches the location limit on, so that the IP-location service is wanted and has a reason to
  // say that it has no host.
  EditAdParam([](Json& p) { p["AdLimitPara"]["LimitLocationOpen"] = true; });
  ServicesServer unused(kAnswers);
  serviceOverride_ = [](Json& services) {
    // host refers into the settings, so the assignment changes them. caFile is kept because it
    // names a certificate file, not a host.
    for (auto& [name, host] : services.items())
      if (name != "caFile") host = "";
  };
  ASSERT_EQ(Run(unused, std::string(kToMenu) + "wait 2\n"), Runner::kExitOk) << TraceText();
  for (const char* what :
       {"the remote switch file (services/switchFile)", "the IP-location service (services/ipLocation)",
        "the attribution server (services/attribution)"}) {
    int lines = 0;
    // Adds 1 for a log entry whose whole text matches and 0 otherwise, so both a missing and a
    // repeated message fail the check.
    for (auto& line : TraceLines("log"))
      lines += line["text"] == "no host is configured for " + std::string(what) + ", so it is not asked";
    EXPECT_EQ(lines, 1) << what;
  }
  for (auto& line : TraceLines("log")) EXPECT_NE(line["level"], "error") << line.dump();
  EXPECT_TRUE(TraceLines("http").empty());
  EXPECT_TRUE(unused.log().empty());
  // Neither 1 nor 2 may be written: a stored 2 would settle the question as "not a buy user"
  // although nobody was asked.
  for (auto& pref : TraceLines("pref")) EXPECT_NE(pref["key"], "ismailiang") << pref.dump();

  // The parameter service is asked under this limit type, so its message needs a second run. The
  // location edit made above is still in the file.
  EditAdParam([](Json& p) { p["ADLimitType"] = 1; });
  ASSERT_EQ(Run(unused, kToMenu), Runner::kExitOk) << TraceText();
  EXPECT_NE(TraceText().find("no host is configured for the remote parameter service (services/params)"),
            std::string::npos);
  EXPECT_EQ(TraceText().find("请求URL"), std::string::npos) << "no address without a host";
}

}  // namespace
