// The settings file: shipped defaults, merging a --settings file over them, and refusing a file
// with an unknown key or a value of the wrong type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InstallAndroidSide.h"
#include "app/SettingsFile.h"
#include "content/Content.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"
#include "support/TestServers.h"

namespace {

using Json = nlohmann::ordered_json;

// Checks settings from file to running game: loading the shipped defaults, merging a second file
// over them, validating the result, and applying it to a host. The fixture gives each test a
// directory of its own and a new host, but the applied settings and the screen size are
// process-wide and must be put back afterwards. The table of documented keys follows the order
// apply, then install the Android side, then check the effect. The last test compares the parser's
// list of keys with the help text and the README.
const std::filesystem::path kDefaults = std::filesystem::path(DRIVE_SOURCE_DIR) / "assets" / "settings.json";

// gtest builds a new fixture object for each test, so the host and its random generator start
// fresh every time; only the static settings and screen need cleaning up.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running at the same time in separate processes
    // don't overwrite or delete each other's files.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // Settings and Screen are static and outlive the fixture. Without these resets a 720 by 1280
    // screen or a changed service host would leak into the next test in the process.
    engine::Settings::Set(Json::object());
    engine::Screen::Reset();
  }
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    auto path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller reads the file. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Merges the text over the shipped defaults and returns the result. It uses EXPECT because
  // ASSERT returns without a value and so can't be used in a function that returns one. Every call
  // rewrites the same over.json, which is fine since the file has been read by the time it
  // returns.
  Json LoadOver(const std::string& text) {
    SettingsLoad load = SettingsFile::Load(kDefaults, WriteFile("over.json", text));
    EXPECT_FALSE(load.error) << *load.error;
    return load.merged;
  }

  std::filesystem::path dir_;
  engine::Host host;
};

TEST_F(SettingsFileTest, ShippedDefaultsAreValidAndHoldEveryGroup) {
  // No second file is a valid case and yields the defaults alone, unlike a named file that is
  // absent, which is an error.
  SettingsLoad load = SettingsFile::Load(kDefaults, std::nullopt);
  ASSERT_FALSE(load.error) << *load.error;
  EXPECT_EQ(load.merged["start"], "official");
  EXPECT_EQ(load.merged["screen"]["width"], 1280);
  EXPECT_EQ(load.merged["android"]["side"], "simulated");
  EXPECT_TRUE(load.merged["android"]["info"].contains("mChannel"));
  EXPECT_TRUE(load.merged["services"].contains("caFile"));
  EXPECT_EQ(load.merged["font"], "");
}

// Objects merge key by key at each level: setting only the width leaves its sibling height and the
// other groups as shipped.
TEST_F(SettingsFileTest, AFileWithOneKeyChangesOnlyThatKey) {
  Json merged = LoadOver(R"({"start": "advise", "screen": {"width": 720}})");
  EXPECT_EQ(merged["start"], "advise");
  EXPECT_EQ(merged["screen"]["width"], 720);
  EXPECT_EQ(merged["screen"]["height"], 720);  // kept from the defaults
  EXPECT_EQ(merged["android"]["present"], true);
  EXPECT_EQ(merged["services"]["ipLocation"], "");
}

// The info value is an exception to the merging: a file's value takes the place of the whole
// default. It isn't checked either, so a string that is no JSON passes the load unchanged.
TEST_F(SettingsFileTest, PlatformInfoIsKeptExactlyAsTheFileWritesIt) {
  Json merged = LoadOver(R"({"android": {"info": {"mChannel": "three", "extra": [1, null]}}})");
  EXPECT_EQ(merged["android"]["info"], Json::parse(R"({"mChannel": "three", "extra": [1, null]})"));
  EXPECT_FALSE(merged["android"]["info"].contains("mCompany"));  // replaced whole, not merged
  EXPECT_EQ(LoadOver(R"({"android": {"info": "not json at all {"}})")["android"]["info"], "not json at all {");
}

// Three cases in one merge. Reply 305 exists on both sides, so it takes the new code 1 and keeps
// its delay of 0.5. Reply 206 changes from the word "none" to an object, so it is replaced. Reply
// -2 is only in the new file and is added, which also shows that a negative id passes validation.
TEST_F(SettingsFileTest, RepliesMergePerMessageId) {
  Json base = Json::parse(R"({"android": {"replies": {"305": {"code": 0, "after": 0.5}, "206": "none"}}})");
  Json over = Json::parse(
      R"({"android": {"replies": {"305": {"code": 1}, "-2": {"code": 1, "after": 0}, "206": {"code": 1}}}})");
  Json merged = SettingsFile::Merge(base, over);
  EXPECT_EQ(merged["android"]["replies"]["305"], Json::parse(R"({"code": 1, "after": 0.5})"));
  EXPECT_EQ(merged["android"]["replies"]["206"], Json::parse(R"({"code": 1})"));
  EXPECT_EQ(merged["android"]["replies"]["-2"]["code"], 1);
  // Validation returns an error or nothing, so false means accepted. The document holds only the
  // android group, so absent groups are no error at this stage.
  EXPECT_FALSE(SettingsFile::Validate(merged));
}

struct BadSettings {
  const char* json;
  const char* error;
};

class SettingsValidation : public ::testing::TestWithParam<BadSettings> {};

// Validates the row's JSON directly, with no defaults beneath it, so the error can only come from
// the row itself. The error must name the full '/'-joined path.
TEST_P(SettingsValidation, RefusesAndNamesTheKey) {
  auto error = SettingsFile::Validate(Json::parse(GetParam().json));
  ASSERT_TRUE(error) << GetParam().json;
  EXPECT_NE(error->find(GetParam().error), std::string::npos) << *error;
}

// The rows sit just outside what is allowed: screen sizes must be whole, above zero and not as
// large as 99999999999, and renderScale must lie in 0.25 to 1, so 0.2 and 1.5 both fail. A reply
// is the word "none" or an object with an integer "code" and an optional "after" that is a number
// and not negative; its id must be a number. Types aren't converted: "1280" is no width and 1 is
// no boolean.
INSTANTIATE_TEST_SUITE_P(
    UnknownKeysAndWrongTypes, SettingsValidation,
    ::testing::Values(
        BadSettings{R"({"android": {"sid": "simulated"}})", "unknown key \"android/sid\""},
        BadSettings{R"({"colour": "red"})", "unknown key \"colour\""},
        BadSettings{R"({"services": {"ipLocation": "", "cdn": ""}})", "unknown key \"services/cdn\""},
        BadSettings{R"({"start": 1})", "\"start\" must be one of"},
        BadSettings{R"({"start": "fast"})", "\"start\" must be one of"},
        BadSettings{R"({"screen": 1280})", "\"screen\" must be an object"},
        BadSettings{R"({"screen": {"width": "1280"}})", "\"screen/width\" must be"},
        BadSettings{R"({"screen": {"height": 0}})", "\"screen/height\" must be"},
        BadSettings{R"({"screen": {"height": 720.5}})", "\"screen/height\" must be"},
        BadSettings{R"({"screen": {"width": 99999999999}})", "\"screen/width\" must be"},
        BadSettings{R"({"screen": {"renderScale": 0.2}})", "\"screen/renderScale\" must be a number from 0.25 to 1"},
        BadSettings{R"({"screen": {"renderScale": 1.5}})", "\"screen/renderScale\" must be"},
        BadSettings{R"({"screen": {"renderScale": "half"}})", "\"screen/renderScale\" must be"},
        BadSettings{R"({"android": {"present": "yes"}})", "\"android/present\" must be true or false"},
        BadSettings{R"({"sound": {"enabled": 1}})", "\"sound/enabled\" must be true or false"},
        BadSettings{R"({"android": {"side": "phone"}})", "\"android/side\" must be one of"},
        BadSettings{R"({"driving": {"steeringAssist": "off"}})", "\"driving/steeringAssist\" must be true or false"},
        BadSettings{R"({"driving": {"assist": false}})", "\"driving/assist\""},
        BadSettings{R"({"android": {"replies": []}})", "\"android/replies\" must be an object"},
        BadSettings{R"({"android": {"replies": {"vivo": "none"}}})", "\"android/replies/vivo\""},
        BadSettings{R"({"android": {"replies": {"305": "never"}}})", "\"android/replies/305\" must be"},
        BadSettings{R"({"android": {"replies": {"305": 1}}})", "\"android/replies/305\" must be"},
        BadSettings{R"({"android": {"replies": {"305": {"code": 1.5}}}})",
                    "\"android/replies/305/code\" must be an integer"},
        BadSettings{R"({"android": {"replies": {"305": {"code": 1, "after": -1}}}})", "\"android/replies/305/after\""},
        BadSettings{R"({"android": {"replies": {"305": {"code": 1, "after": "1s"}}}})",
                    "\"android/replies/305/after\""},
        BadSettings{R"({"android": {"replies": {"305": {"code": 1, "delay": 1}}}})",
                    "unknown key \"android/replies/305/delay\""},
        BadSettings{R"({"android": {"replies": {"305": {"after": 1}}}})", "\"android/replies/305\" needs a \"code\""},
        BadSettings{R"({"services": {"caFile": null}})", "\"services/caFile\" must be a string"},
        BadSettings{R"({"font": false})", "\"font\" must be a string"},
        BadSettings{R"({"seed": -1})", "\"seed\" must be"}));

// Three failures at different depths: good JSON with an unknown key, text that doesn't parse
// because of its trailing comma, and JSON whose top level is an array. Each message must also
// carry the file's path, so the user knows which of the two files to correct.
TEST_F(SettingsFileTest, FileErrorsNameTheFileAndTheKey) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {R"({"android": {"sid": 1}})", "settings: unknown key \"android/sid\" (in "},
      {R"({"start": "advise",})", "is not valid JSON"},
      {R"(["start"])", "must hold a JSON object"},
  };
  for (auto& c : cases) {
    auto file = WriteFile("bad.json", c.text);
    SettingsLoad load = SettingsFile::Load(kDefaults, file);
    ASSERT_TRUE(load.error) << c.text;
    EXPECT_NE(load.error->find(c.error), std::string::npos) << *load.error;
    EXPECT_NE(load.error->find(file.string()), std::string::npos) << *load.error;
  }
  SettingsLoad missing = SettingsFile::Load(kDefaults, dir_ / "absent.json");
  ASSERT_TRUE(missing.error);
  EXPECT_NE(missing.error->find("settings: cannot read"), std::string::npos);
}

TEST_F(SettingsFileTest, ApplySetsSettingsScreenAndSeed) {
  Json merged = LoadOver(
      R"({"screen": {"width": 720, "height": 1280}, "seed": 42, "services": {"ipLocation": "127.0.0.1:8080"}})");
  SettingsFile::Apply(merged, host);
  EXPECT_EQ(engine::Screen::width, 720);
  EXPECT_EQ(engine::Screen::height, 1280);
  EXPECT_EQ(engine::Settings::ServiceHost("ipLocation"), "127.0.0.1:8080");
  // A second generator with the same seed supplies the expected values, so no numbers are written
  // down that would tie the test to one algorithm. It holds only while Apply is the last thing to
  // touch the host's generator before the draws.
  engine::Random expected;
  expected.Seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(host.random.Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

// Collects what arrives from the Android side.
class ArrivalsSink : public engine::TraceSink {
 public:
  // Registers itself for as long as it lives. The destructor sets the sink to null and doesn't
  // restore an earlier one, so two of these must not overlap.
  ArrivalsSink() { engine::Trace::SetSink(this); }
  ~ArrivalsSink() override { engine::Trace::SetSink(nullptr); }
  void AndroidOut(int, const std::optional<std::string>&) override {}
  // The text arrives as a view; a string is built from it so that the list can be read after the
  // call has ended.
  void AndroidIn(std::string_view raw) override { arrived.emplace_back(raw); }
  void Ad(std::string_view, bool, std::optional<std::string_view>) override {}
  std::vector<std::string> arrived;
};

// Every row of the settings table in the README and drive --help, written in the nested form
// the table names, does what the row says, through the same steps as the game's start.
TEST_F(SettingsFileTest, EveryDocumentedKeyDoesWhatItsRowSays) {
  // The key only labels failures, the file is the settings text to merge, and holds checks the
  // effect on a host that has been through the start steps.
  struct Row {
    const char* key;
    const char* file;
    std::function<void(engine::Host&, const testing_support::LogCapture&)> holds;
  } rows[] = {
      {"start", R"({"start": "advise"})",
       [](engine::Host& h, auto&) {
         // The content goes in before the first scene is requested, and because the load is
         // asynchronous, frames must run before the lookup means anything.
         InstallContent(h);
         h.world.LoadSceneAsync(0);
         h.RunFrames(3);
         EXPECT_EQ(h.world.FindObject("GameEntry"), nullptr) << "a consent start page, not the boot entry";
       }},
      {"screen/width, screen/height", R"({"screen": {"width": 720, "height": 1280}})",
       [](engine::Host&, auto&) {
         EXPECT_EQ(engine::Screen::width, 720);
         EXPECT_EQ(engine::Screen::height, 1280);
       }},
      {"android/present", R"({"android": {"present": false}})",
       [](engine::Host& h, auto&) { EXPECT_EQ(h.android(), nullptr); }},
      // "android/side": "jvm" and "android/jvm" start a JVM: their rows run in tests/android,
      // whose process is set up for one.
      {"android/info", R"({"android": {"info": {"mChannel": 3}}})",
       [](engine::Host& h, auto&) { EXPECT_EQ(h.android()->getInfo(), R"({"mChannel":3})"); }},
      {"android/replies", R"({"android": {"replies": {"201": {"code": 7, "after": 0}, "202": "none"}}})",
       [](engine::Host& h, auto&) {
         // The sink must exist before the messages are sent. Message 201 is set to answer code 7
         // without delay and 202 to stay silent, so after 120 frames exactly one arrival is
         // expected; comparing the whole list also catches a stray answer to 202.
         ArrivalsSink sink;
         h.android()->SendGameMessageToPlatform(201, std::nullopt);
         h.android()->SendGameMessageToPlatform(202, std::nullopt);
         h.RunFrames(120);
         EXPECT_EQ(sink.arrived, std::vector<std::string>{R"({"iMsgId":201,"iPararm1":7})"});
       }},
      {"services/*",
       R"({"services": {"switchFile": "127.0.0.1:9/", "ipLocation": "127.0.0.1:9", "params": "127.0.0.1:9",)"
       R"( "attribution": "127.0.0.1:9"}})",
       [](engine::Host& h, auto&) {
         // The host for switchFile is written with a trailing slash and the others without; all
         // four must give the same address, with a single slash before the path.
         for (const char* service : {"switchFile", "ipLocation", "params", "attribution"})
           EXPECT_EQ(h.http.GetService(service, true, "x")->url, "https://127.0.0.1:9/x") << service;
       }},
      // "services/caFile": the HTTPS row runs against a loopback server below, with a CA of its own.
      {"seed", R"({"seed": 42})",
       [](engine::Host& h, auto&) {
         engine::Random expected;
         expected.Seed(42);
         for (int i = 0; i < 5; ++i) EXPECT_EQ(h.random.Range(0, 1 << 30), expected.Range(0, 1 << 30));
       }},
      // "font" is the desktop window's: its row is run by the player's FontLocator tests.
  };
  for (const Row& row : rows) {
    // Adds the row's key to any failure message, since all rows share the same lines of code.
    SCOPED_TRACE(row.key);
    // A new host for every row, instead of the fixture's, keeps one row's Android side, world or
    // random state from reaching the next.
    engine::Host runHost;
    testing_support::LogCapture log;
    Json merged = LoadOver(row.file);
    // The settings are applied before the Android side is installed, and the install step is given
    // the merged android group, so a row that sets one key still gets the shipped values for the
    // rest.
    SettingsFile::Apply(merged, runHost);
    InstallAndroidSide(runHost, merged["android"]);
    row.holds(runHost, log);
    // The screen size is static and a new host doesn't reset it, so it is put back after each row;
    // TearDown runs only once, after the last.
    engine::Screen::Reset();
  }
}

// The same request is made twice to a server whose certificate comes from a CA made for this test.
// The first must fail, or the later success would prove nothing about the setting. The second uses
// the same host, so applying the file must take effect on a client that has already made a
// request.
TEST_F(SettingsFileTest, TheCaFileRowMakesTheGameTrustThatCa) {
  testing_support::TestCa ca("Settings Row CA");
  testing_support::LoopbackServer server(ca.Issue());
  server.Reply("/getIp", 200, "ok");
  // Steps the host until the request is done and then returns its result, so each call is one
  // complete attempt.
  auto ask = [&] {
    auto request = host.http.Get("https://" + server.host() + "/getIp");
    EXPECT_TRUE(testing_support::StepUntil(host, [&] { return request->done; })) << request->url;
    return request->result;
  };
  EXPECT_EQ(ask(), engine::HttpResult::ConnectionError) << "an unknown CA is not trusted";
  SettingsFile::Apply(LoadOver(R"({"services": {"caFile": ")" + ca.caFile() + R"("}})"), host);
  EXPECT_EQ(ask(), engine::HttpResult::Success);
}

// The settings table is the one list of keys: drive --help and the README name each of them, and
// the README's settings table names no key the game would refuse.
TEST(SettingsDocs, HelpAndReadmeNameEveryKey) {
  std::ifstream in(std::filesystem::path(DRIVE_SOURCE_DIR) / "README.md");
  // Stream iterators copy every character, newlines included, where >> would drop white space. The
  // parentheses around the first argument stop the line from being read as a function declaration.
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string_view> keys = SettingsFile::Keys();
  // Checks the form of the keys first: full paths for values, and no entry for a mere group. The
  // searches below depend on it.
  ASSERT_NE(std::find(keys.begin(), keys.end(), "screen/width"), keys.end()) << "the table's keys are '/'-joined";
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "screen"), keys.end()) << "a grouping object is no key of its own";
  const std::string usage = CommandLine::Usage();
  for (std::string_view key : keys) {
    const std::string named = " " + std::string(key);
    size_t at = usage.find(named);
    // A hit counts only if the key ends there, at a space, a comma, a newline or the end of the
    // text; otherwise the search goes on one character later. So " seed" inside " seeds" is passed
    // over. The leading space in the search text guards the front in the same way.
    while (at != std::string::npos && at + named.size() < usage.size() &&
           std::string_view(" ,\n").find(usage[at + named.size()]) == std::string_view::npos)
      at = usage.find(named, at + 1);
    EXPECT_NE(at, std::string::npos) << key << " in drive --help";
    EXPECT_NE(readme.find("`" + std::string(key) + "`"), std::string::npos) << key << " in the README";
  }

  // The rows of the README's settings table, from its header to the first line that is no row;
  // a row's first cell names one key or several ("`screen/width`, `screen/height`").
  const size_t table = readme.find("| key | type | meaning |");
  // This has to stop the test: substr throws when given npos as its start.
  ASSERT_NE(table, std::string::npos) << "the README's settings table";
  std::istringstream rows(readme.substr(table));
  std::string row;
  int named = 0;
  std::getline(rows, row);
  // The separator line must be used up here. It begins with "|-" and not "| ", so the loop would
  // take it for the end of the table and read no rows.
  std::getline(rows, row);  // |---|---|---|
  while (std::getline(rows, row) && row.starts_with("| ")) {
    // Takes the text between the leading "| " and the next " |". For "| `seed` | integer |" the
    // search finds position 8, less 2 gives a length of 6, which is "`seed`" with its backticks.
    const std::string cell = row.substr(2, row.find(" |", 2) - 2);
    // Walks the backtick pairs. In "`screen/width`, `screen/height`" the first pair is at 0 and
    // 13, giving 12 characters from position 1; the search then resumes at 14 and finds the second
    // key's opening backtick at 16.
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
      const size_t close = cell.find('`', open + 1);
      ASSERT_NE(close, std::string::npos) << row;
      const std::string key = cell.substr(open + 1, close - open - 1);
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << "the README's row names " << key;
      ++named;
      // Moves on to the closing backtick, so that the next search starts behind it. Without this
      // the closing mark would be taken for an opening one, and ", " would be read as a key.
      open = close;
    }
  }
  // The checks above show that each name in the table is a real key; the count adds that the table
  // is neither short of names nor padded with repeats. It counts names rather than lines, since
  // one row may hold several.
  EXPECT_EQ(named, static_cast<int>(keys.size())) << "one README row per key";
}

}  // namespace
