// The ad configuration records: defaults, the wire form, the date conversions, and the two assets
// read from files, bad ones included.
#include <string>
#include <vector>

#include "AdTestSupport.h"

using namespace ads_test;
using Json = nlohmann::ordered_json;

namespace {

// The literals join into one line of JSON without spaces. It is compared as text, so a member
// added, moved or given another default in AdParam has to be matched here.
const char* const kNewAdParamJson =
    R"({"projectName":"","platform":0,"appID":"","startAllData":{"usingTextArea":false,)"
    R"("YSCompany":"Halvane科技有限公司","YSCompanyTextArea":"","company":"著作权人：青岚互动工作室",)"
    R"("accession":"登记号：2024SR0000000","age":1},"SplashId":"SplashId","BannerId":"BannerId",)"
    R"("RewardVideoId":"RewardVideoId","OtherNativeId":"OtherNativeId","PauseNativeId":"PauseNativeId",)"
    R"("ResultNativeId":"ResultNativeId","InsertId":"InsertId","AdLimitPara":{"BlackWhiteOpen":true,)"
    R"("limitTime":{"year":2024,"month":1,"day":1,"hour":19,"minute":0,"second":0},"HasTreasure":true,)"
    R"("limitTime_treasure":{"year":2024,"month":1,"day":1,"hour":19,"minute":0,"second":0},)"
    R"("LimitLocationOpen":false,"LimitLocationType":1,"LimitWorkingTimeOpen":false,)"
    R"("limitStrategy":{"start":{"hour":7,"minute":0},"end":{"hour":19,"minute":0}}},"ADLimitType":0,)"
    R"("Quill_PKG":"","Sorrel":"","PackType":0,"PuryingPackName":"com.velkor.drive.huawei",)"
    R"("PuryingAppID":"C100246813"})";

using AdConfig = AdsTest;

// Compares the text and not parsed values, so key order and spacing count too.
TEST_F(AdConfig, NewAdParamWritesTheExactWireForm) {
  EXPECT_EQ(AdConfigAssets::ToJsonText(AdParam{}), kNewAdParamJson);
}

// Gives several members values other than the defaults, then checks key order, the numbers written
// for enumerations and the way back through the parser.
TEST_F(AdConfig, WireFormKeepsKeyOrderAndWritesEnumerationsAsNumbers) {
  AdParam p;
  p.platform = Platform::HuaweiApk;
  p.ADLimitType = AdLimitType::Morrow开关屏蔽;
  p.PackType = PackType::买量包;
  p.AdLimitPara.LimitLocationType = AdLocal::大量地区屏蔽;
  p.Quill_PKG = "a,b";
  p.Sorrel = "x";
  // A quote and a backslash both need escaping in JSON, so the round trip below also proves the
  // escaping.
  p.projectName = "引号\"与\\";
  // Json is the ordered variant, which keeps keys as inserted; the plain nlohmann type would sort
  // them and make the order check meaningless.
  Json j = AdConfigAssets::ToJson(p);
  std::vector<std::string> keys;
  for (auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"projectName", "platform", "appID", "startAllData", "SplashId", "BannerId",
                                            "RewardVideoId", "OtherNativeId", "PauseNativeId", "ResultNativeId",
                                            "InsertId", "AdLimitPara", "ADLimitType", "Quill_PKG", "Sorrel", "PackType",
                                            "PuryingPackName", "PuryingAppID"}));
  // These numbers are what a saved file holds. Renumbering an enumeration would give existing
  // files another meaning, and these checks would catch it.
  EXPECT_EQ(j["platform"], 6);
  EXPECT_EQ(j["ADLimitType"], 3);
  EXPECT_EQ(j["PackType"], 1);
  EXPECT_EQ(j["AdLimitPara"]["LimitLocationType"], 3);
  EXPECT_EQ(j["Quill_PKG"], "a,b");
  // Written text reads back as the same record.
  auto back = AdConfigAssets::ParseAdParams(
      Json{{"adParams", {Json::parse(AdConfigAssets::ToJsonText(p))}}, {"currentParamIndex", 0}}, "test");
  // Stops the test here on a null result, since the next line dereferences it.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetAdParam(), p);
}

TEST_F(AdConfig, DateTimesConvertAndSpecialDatesGetTheirText) {
  // The default time is 07:00, while both release moments in AdLimitPara override it with 19:00.
  // The constructor taking only a date gives midnight, not the default 07:00.
  SerializableDateTime plain;
  EXPECT_EQ(plain.ToDateTime(), At(2024, 1, 1, 7, 0, 0));
  EXPECT_EQ(AdLimitPara{}.limitTime.ToDateTime(), At(2024, 1, 1, 19, 0, 0));
  EXPECT_EQ(AdLimitPara{}.limitTime_treasure.ToDateTime(), At(2024, 1, 1, 19, 0, 0));
  EXPECT_EQ(SerializableDateTime(2024, 3, 5).ToDateTime(), At(2024, 3, 5, 0, 0, 0));
  EXPECT_EQ(SerializableDateTime(At(2025, 12, 31, 23, 59, 58)).ToDateTime(), At(2025, 12, 31, 23, 59, 58));

  SelectedDatesScriptObject dates;
  dates.AddDate(SerializableDateTime(2024, 3, 5), 7);
  // A year below 1000 shows the padding: 987 becomes "0987", just as month 3 and day 5 become "03"
  // and "05".
  dates.AddDate(SerializableDateTime(987, 11, 20), 1);
  ASSERT_EQ(dates.GetSelectedDates().size(), 2u);
  EXPECT_EQ(dates.GetSelectedDates()[0].GetDateString(), "2024-03-05");
  EXPECT_EQ(dates.GetSelectedDates()[0].type, 7);
  EXPECT_EQ(dates.GetSelectedDates()[1].GetDateString(), "0987-11-20");
  // Compares addresses: the getter must return the member itself, not a copy.
  EXPECT_EQ(&dates.GetSelectedDates(), &dates.selectedDates);
}

// Reads the real assets from the source tree, not files written by the test. Changing a shipped
// setting, or a default in AdParam, makes the two differ and fails here.
TEST_F(AdConfig, ShippedAssetsTargetVivoApkWithTheDefaults) {
  engine::Assets::SetRoot(std::filesystem::path(DRIVE_SOURCE_DIR) / "assets");
  auto config = AdConfigAssets::LoadAdParams();
  ASSERT_TRUE(config);
  AdParam expected;
  // The project name is taken from the loaded file, so any name passes; the platform is the one
  // member with a fixed value that differs from a new record.
  expected.projectName = config->GetAdParam().projectName;
  expected.platform = Platform::VivoApk;
  EXPECT_EQ(config->GetAdParam(), expected);
  auto dates = AdConfigAssets::LoadSelectedDates();
  ASSERT_TRUE(dates);
  EXPECT_TRUE(dates->selectedDates.empty());
}

// The index counts from zero, so 1 picks the second of the two records.
TEST_F(AdConfig, SecondRecordIsUsedWhenTheIndexNamesIt) {
  AdParam first, second;
  second.projectName = "second";
  Json j = {{"adParams", {AdConfigAssets::ToJson(first), AdConfigAssets::ToJson(second)}}, {"currentParamIndex", 1}};
  WriteAsset("广告参数SO", j.dump());
  auto config = AdConfigAssets::LoadAdParams();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->GetAdParam().projectName, "second");
}

// One way to spoil a valid parameter file, with the complaint it must cause.
struct BadAsset {
  std::string what;
  std::function<void(Json&)> spoil;  // applied to a valid file
  std::string fault;                 // the end of the error line
};

// The cases cover missing members, wrong types, numbers out of range and dates that do not exist.
// A fault names its member by the path from the top, as in adParams[0].startAllData.YSCompany.
// With one record, index 1 is already past the end; 4294967296 is 2 to the power of 32, one more
// than 32 bits can hold.
std::vector<BadAsset> BadAdParamFiles() {
  auto record = [](Json& j) -> Json& { return j["adParams"][0]; };
  return {
      {"top level is a list", [](Json& j) { j = Json::array(); }, "the top level is not an object"},
      {"no list", [](Json& j) { j.erase("adParams"); }, "adParams is missing"},
      {"list of another type", [](Json& j) { j["adParams"] = Json::object(); }, "adParams is not a list"},
      {"no index", [](Json& j) { j.erase("currentParamIndex"); }, "currentParamIndex is missing"},
      {"index past the end", [](Json& j) { j["currentParamIndex"] = 1; },
       "currentParamIndex 1 is outside adParams (1 entries)"},
      {"negative index", [](Json& j) { j["currentParamIndex"] = -1; },
       "currentParamIndex -1 is outside adParams (1 entries)"},
      {"empty list", [](Json& j) { j["adParams"] = Json::array(); },
       "currentParamIndex 0 is outside adParams (0 entries)"},
      {"record not an object", [](Json& j) { j["adParams"][0] = 5; }, "adParams[0] is not an object"},
      {"member missing", [&](Json& j) { record(j).erase("BannerId"); }, "adParams[0].BannerId is missing"},
      {"number as text", [&](Json& j) { record(j)["platform"] = "1"; }, "adParams[0].platform is not an integer"},
      {"fraction", [&](Json& j) { record(j)["ADLimitType"] = 1.5; }, "adParams[0].ADLimitType is not an integer"},
      {"beyond 32 bits", [&](Json& j) { record(j)["platform"] = 4294967296LL; },
       "adParams[0].platform is outside 32 bits"},
      {"bool as number", [&](Json& j) { record(j)["AdLimitPara"]["BlackWhiteOpen"] = 1; },
       "adParams[0].AdLimitPara.BlackWhiteOpen is not a boolean"},
      {"text as null", [&](Json& j) { record(j)["startAllData"]["YSCompany"] = nullptr; },
       "adParams[0].startAllData.YSCompany is not a string"},
      {"nested record missing", [&](Json& j) { record(j).erase("startAllData"); },
       "adParams[0].startAllData is missing"},
      {"deep member missing", [&](Json& j) { record(j)["AdLimitPara"]["limitStrategy"]["end"].erase("minute"); },
       "adParams[0].AdLimitPara.limitStrategy.end.minute is missing"},
      {"30 February",
       [&](Json& j) {
         // Month 2 and day 30 are each within their usual range; only together are they wrong, as
         // February 2024 has 29 days. A check of the single fields would miss this.
         record(j)["AdLimitPara"]["limitTime"]["month"] = 2;
         record(j)["AdLimitPara"]["limitTime"]["day"] = 30;
       },
       "adParams[0].AdLimitPara.limitTime is not a calendar date"},
      {"hour 24", [&](Json& j) { record(j)["AdLimitPara"]["limitTime_treasure"]["hour"] = 24; },
       "adParams[0].AdLimitPara.limitTime_treasure is not a calendar date"},
  };
}

TEST_F(AdConfig, BadAdParamFileLogsItsFaultAndReadsAsMissing) {
  Json valid = {{"adParams", {AdConfigAssets::ToJson(AdParam{})}}, {"currentParamIndex", 0}};
  for (const BadAsset& c : BadAdParamFiles()) {
    SCOPED_TRACE(c.what);
    // Each case spoils a fresh copy, so faults do not add up from one case to the next.
    Json j = valid;
    c.spoil(j);
    WriteAsset("广告参数SO", j.dump());
    log.Clear();
    EXPECT_FALSE(AdConfigAssets::LoadAdParams());
    // One fault gives exactly one line. The assertion also guards the reads of lines[0] below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "Asset " + (assets / "广告参数SO.json").string() + ": " + c.fault);
  }
}

// Covers files that fail before any member can be checked: absent, malformed, empty, wrongly
// encoded or nested too deeply.
TEST_F(AdConfig, UnreadableFilesReadAsMissing) {
  struct Case {
    std::string what;
    std::optional<std::string> text;  // nullopt: no file
    std::string logPart;
  };
  for (const Case& c : std::vector<Case>{{"no file", std::nullopt, "is missing"},
                                         {"not JSON", "{\"adParams\": [", "is not valid JSON"},
                                         {"empty", "", "is not valid JSON"},
                                         {"invalid UTF-8", "{\"adParams\": \"\xff\xfe\"}", "is not valid JSON"},
                                         // Far below the stack's reach, but far above any real asset.
                                         {"nested 200,000 deep", "{\"adParams\": " + std::string(200'000, '['),
                                          "nested deeper than 256 levels under \"adParams\""}}) {
    SCOPED_TRACE(c.what);
    // Removes the file of the previous case, or the row without a file would read that one.
    // Removing a file that is not there is no error.
    std::filesystem::remove(assets / "广告参数SO.json");
    if (c.text) WriteAsset("广告参数SO", *c.text);
    log.Clear();
    EXPECT_FALSE(AdConfigAssets::LoadAdParams());
    // Only the file name and a part of the message are compared, not the whole line as for the
    // spoiled records.
    EXPECT_TRUE(log.ContainsPart("广告参数SO.json"));
    EXPECT_TRUE(log.ContainsPart(c.logPart));
  }
}

// First reads a valid entry to show that the base is good, then spoils one member at a time, so
// each failure comes from that change.
TEST_F(AdConfig, SpecialDatesFileIsCheckedLikeTheMainOne) {
  Json entry = {{"date", {{"year", 2024}, {"month", 3}, {"day", 5}, {"hour", 0}, {"minute", 0}, {"second", 0}}},
                {"dateTime", "2024-03-05"},
                {"type", 2}};
  WriteAsset("特殊屏蔽SO", Json{{"selectedDates", {entry}}}.dump());
  auto dates = AdConfigAssets::LoadSelectedDates();
  ASSERT_TRUE(dates);
  ASSERT_EQ(dates->selectedDates.size(), 1u);
  EXPECT_EQ(dates->selectedDates[0].GetDateString(), "2024-03-05");
  EXPECT_EQ(dates->selectedDates[0].type, 2);

  // Day 0 has the right type but is no date, the second case lacks a member, and the third has a
  // number where text belongs.
  std::vector<std::pair<std::function<void(Json&)>, std::string>> bad = {
      {[](Json& e) { e["date"]["day"] = 0; }, "selectedDates[0].date is not a calendar date"},
      {[](Json& e) { e.erase("type"); }, "selectedDates[0].type is missing"},
      {[](Json& e) { e["dateTime"] = 20240305; }, "selectedDates[0].dateTime is not a string"},
  };
  for (auto& [spoil, fault] : bad) {
    SCOPED_TRACE(fault);
    Json e = entry;
    spoil(e);
    // The spoiled entry is the only one in the list, which is why every fault names index 0.
    WriteAsset("特殊屏蔽SO", Json{{"selectedDates", {e}}}.dump());
    log.Clear();
    EXPECT_FALSE(AdConfigAssets::LoadSelectedDates());
    // at(0) throws when nothing was logged, so a silent failure ends the test instead of reading
    // past the end.
    EXPECT_EQ(log.lines.at(0).text, "Asset " + (assets / "特殊屏蔽SO.json").string() + ": " + fault);
  }
}

}  // namespace
