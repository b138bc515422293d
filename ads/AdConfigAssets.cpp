/*
 * Converts ad configuration records to JSON and reads the two configuration assets back under
 * strict checks. A load fetches the JSON and passes it to a parse function, which fills a new
 * object through one Reader. The Reader remembers the first fault and turns the reads after it
 * into no-ops, so the parse code runs straight on and tests for failure at the end. A fault
 * anywhere drops the whole asset: one error is logged and the caller gets nullptr, not a partly
 * filled object.
 */
#include "ads/AdConfigAssets.h"

#include <limits>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace Vessa::AdFrame {
namespace {
using Json = nlohmann::ordered_json;

// Its six keys are the ones Reader::DateTime demands, so a key renamed here must be renamed there
// too.
Json ToJson(const SerializableDateTime& t) {
  Json j = Json::object();
  j["year"] = t.year;
  j["month"] = t.month;
  j["day"] = t.day;
  j["hour"] = t.hour;
  j["minute"] = t.minute;
  j["second"] = t.second;
  return j;
}

Json ToJson(const time_h_m& t) {
  Json j = Json::object();
  j["hour"] = t.hour;
  j["minute"] = t.minute;
  return j;
}

// Reads members of a configuration file, keeping the first fault with the member's path. Once a
// fault is recorded every further read does nothing.
class Reader {
 public:
  // An empty fault_ means no fault, so each message given to Fail must hold some text.
  bool failed() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }
  // Later faults are dropped, so the log names the first one in reading order.
  void Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
  }

  // Null means that a fault is recorded, now or earlier, so callers just return. Otherwise the
  // pointer leads into the caller's JSON and is valid only as long as that JSON lives. The path
  // ends in a dot or is empty, so a nested fault reads like
  // "adParams[0].AdLimitPara.limitTime.year is missing".
  const Json* Member(const Json& object, const std::string& path, const std::string& key) {
    if (failed()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) {
      Fail(path + key + " is missing");
      return nullptr;
    }
    return &*it;
  }
  void Bool(const Json& object, const std::string& path, const std::string& key, bool& out) {
    const Json* v = Member(object, path, key);
    if (!v) return;
    if (!v->is_boolean()) return Fail(path + key + " is not a boolean");
    out = v->get<bool>();
  }
  void Int(const Json& object, const std::string& path, const std::string& key, int32_t& out) {
    const Json* v = Member(object, path, key);
    if (!v) return;
    // A number written with a fraction, such as 5.0, is rejected too, as the library holds it as
    // floating point.
    if (!v->is_number_integer()) return Fail(path + key + " is not an integer");
    // The library keeps non-negative numbers from a file as unsigned, so they are compared as
    // such. Read as signed, 18446744073709551615 would turn into -1 and pass; here it fails, as
    // does 2147483648, while 2147483647 is kept.
    bool fits = v->is_number_unsigned()
                    ? v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                    : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) return Fail(path + key + " is outside 32 bits");
    out = static_cast<int32_t>(v->get<int64_t>());
  }
  // Any 32-bit value is kept: the readers have a fallback for a value outside the enumeration.
  template <class E>
  void Enum(const Json& object, const std::string& path, const std::string& key, E& out) {
    // Starting from the current value means that a failed read writes the same value back and
    // leaves out unchanged.
    int32_t raw = static_cast<int32_t>(out);
    Int(object, path, key, raw);
    out = static_cast<E>(raw);
  }
  void Text(const Json& object, const std::string& path, const std::string& key, std::string& out) {
    const Json* v = Member(object, path, key);
    if (!v) return;
    if (!v->is_string()) return Fail(path + key + " is not a string");
    out = v->get<std::string>();
  }
  // The member as an object; nullptr (with the fault) otherwise.
  const Json* Object(const Json& object, const std::string& path, const std::string& key) {
    const Json* v = Member(object, path, key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      Fail(path + key + " is not an object");
      return nullptr;
    }
    return v;
  }
  // An empty list passes here; whether it is acceptable is up to the caller.
  const Json* Array(const Json& object, const std::string& path, const std::string& key) {
    const Json* v = Member(object, path, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
      Fail(path + key + " is not a list");
      return nullptr;
    }
    return v;
  }

  void DateTime(const Json& object, const std::string& path, const std::string& key, SerializableDateTime& out) {
    const Json* j = Object(object, path, key);
    if (!j) return;
    // The longer path makes a fault in a part name the part itself, such as "limitTime.month",
    // rather than the whole date.
    std::string at = path + key + ".";
    Int(*j, at, "year", out.year);
    Int(*j, at, "month", out.month);
    Int(*j, at, "day", out.day);
    Int(*j, at, "hour", out.hour);
    Int(*j, at, "minute", out.minute);
    Int(*j, at, "second", out.second);
    // The parts are judged together only after all six were read; a 30 February has six good
    // integers and fails only here.
    if (!failed() && !out.IsValid()) Fail(path + key + " is not a calendar date");
  }
  void Time(const Json& object, const std::string& path, const std::string& key, time_h_m& out) {
    const Json* j = Object(object, path, key);
    if (!j) return;
    std::string at = path + key + ".";
    Int(*j, at, "hour", out.hour);
    Int(*j, at, "minute", out.minute);
  }

  void StartAll(const Json& object, const std::string& path, StartAllData& out) {
    // Object has already recorded why it returned null, so leaving early loses no fault and the
    // caller needs no result.
    const Json* j = Object(object, path, "startAllData");
    if (!j) return;
    std::string at = path + "startAllData.";
    Bool(*j, at, "usingTextArea", out.usingTextArea);
    Text(*j, at, "YSCompany", out.YSCompany);
    Text(*j, at, "YSCompanyTextArea", out.YSCompanyTextArea);
    Text(*j, at, "company", out.company);
    Text(*j, at, "accession", out.accession);
    Enum(*j, at, "age", out.age);
  }
  void LimitPara(const Json& object, const std::string& path, AdLimitPara& out) {
    const Json* j = Object(object, path, "AdLimitPara");
    if (!j) return;
    std::string at = path + "AdLimitPara.";
    Bool(*j, at, "BlackWhiteOpen", out.BlackWhiteOpen);
    DateTime(*j, at, "limitTime", out.limitTime);
    Bool(*j, at, "HasTreasure", out.HasTreasure);
    DateTime(*j, at, "limitTime_treasure", out.limitTime_treasure);
    Bool(*j, at, "LimitLocationOpen", out.LimitLocationOpen);
    Enum(*j, at, "LimitLocationType", out.LimitLocationType);
    Bool(*j, at, "LimitWorkingTimeOpen", out.LimitWorkingTimeOpen);
    // The start and end times sit one level deeper, so both the object and the path are extended;
    // a missing hour is reported as "AdLimitPara.limitStrategy.start.hour" after the entry's own
    // path.
    const Json* strategy = Object(*j, at, "limitStrategy");
    if (!strategy) return;
    Time(*strategy, at + "limitStrategy.", "start", out.limitStrategy.start);
    Time(*strategy, at + "limitStrategy.", "end", out.limitStrategy.end);
  }
  // Each member is required, even those a platform leaves empty: an empty string passes, an absent
  // key does not. A new AdParam field therefore needs a line here and in ToJson, and asset files
  // without it stop loading.
  void Param(const Json& j, const std::string& at, AdParam& out) {
    // The substr drops the closing dot, so the message says "adParams[2] is not an object".
    if (!j.is_object()) return Fail(at.substr(0, at.size() - 1) + " is not an object");
    Text(j, at, "projectName", out.projectName);
    Enum(j, at, "platform", out.platform);
    Text(j, at, "appID", out.appID);
    StartAll(j, at, out.startAllData);
    Text(j, at, "SplashId", out.SplashId);
    Text(j, at, "BannerId", out.BannerId);
    Text(j, at, "RewardVideoId", out.RewardVideoId);
    Text(j, at, "OtherNativeId", out.OtherNativeId);
    Text(j, at, "PauseNativeId", out.PauseNativeId);
    Text(j, at, "ResultNativeId", out.ResultNativeId);
    Text(j, at, "InsertId", out.InsertId);
    LimitPara(j, at, out.AdLimitPara);
    Enum(j, at, "ADLimitType", out.ADLimitType);
    Text(j, at, "Quill_PKG", out.Quill_PKG);
    Text(j, at, "Sorrel", out.Sorrel);
    Enum(j, at, "PackType", out.PackType);
    Text(j, at, "PuryingPackName", out.PuryingPackName);
    Text(j, at, "PuryingAppID", out.PuryingAppID);
  }

 private:
  std::string fault_;
};

// Serves only to name the file in error lines; the reading itself goes through LoadJson with the
// bare asset name.
std::string AssetFile(std::string_view name) {
  return (engine::Assets::Root() / (std::string(name) + ".json")).string();
}

void LogFault(std::string_view file, const std::string& fault) {
  engine::Log::Error("Asset " + std::string(file) + ": " + fault);
}
}  // namespace

// The ordered JSON type keeps keys in the order they are first assigned, so moving a line here
// changes the written text. Reader finds members by name and does not depend on the order.
// Enumerations are written as their integer values, the form Reader::Enum expects.
nlohmann::ordered_json AdConfigAssets::ToJson(const AdParam& p) {
  Json j = Json::object();
  j["projectName"] = p.projectName;
  j["platform"] = static_cast<int32_t>(p.platform);
  j["appID"] = p.appID;
  Json start = Json::object();
  start["usingTextArea"] = p.startAllData.usingTextArea;
  start["YSCompany"] = p.startAllData.YSCompany;
  start["YSCompanyTextArea"] = p.startAllData.YSCompanyTextArea;
  start["company"] = p.startAllData.company;
  start["accession"] = p.startAllData.accession;
  start["age"] = static_cast<int32_t>(p.startAllData.age);
  j["startAllData"] = std::move(start);
  j["SplashId"] = p.SplashId;
  j["BannerId"] = p.BannerId;
  j["RewardVideoId"] = p.RewardVideoId;
  j["OtherNativeId"] = p.OtherNativeId;
  j["PauseNativeId"] = p.PauseNativeId;
  j["ResultNativeId"] = p.ResultNativeId;
  j["InsertId"] = p.InsertId;
  const AdLimitPara& l = p.AdLimitPara;
  Json limit = Json::object();
  limit["BlackWhiteOpen"] = l.BlackWhiteOpen;
  // The namespace must be spelled out: inside this class a plain ToJson finds only the member
  // taking an AdParam and hides the helpers for dates and times.
  limit["limitTime"] = Vessa::AdFrame::ToJson(l.limitTime);
  limit["HasTreasure"] = l.HasTreasure;
  limit["limitTime_treasure"] = Vessa::AdFrame::ToJson(l.limitTime_treasure);
  limit["LimitLocationOpen"] = l.LimitLocationOpen;
  limit["LimitLocationType"] = static_cast<int32_t>(l.LimitLocationType);
  limit["LimitWorkingTimeOpen"] = l.LimitWorkingTimeOpen;
  Json strategy = Json::object();
  strategy["start"] = Vessa::AdFrame::ToJson(l.limitStrategy.start);
  strategy["end"] = Vessa::AdFrame::ToJson(l.limitStrategy.end);
  limit["limitStrategy"] = std::move(strategy);
  j["AdLimitPara"] = std::move(limit);
  j["ADLimitType"] = static_cast<int32_t>(p.ADLimitType);
  j["Quill_PKG"] = p.Quill_PKG;
  j["Sorrel"] = p.Sorrel;
  j["PackType"] = static_cast<int32_t>(p.PackType);
  j["PuryingPackName"] = p.PuryingPackName;
  j["PuryingAppID"] = p.PuryingAppID;
  return j;
}

std::string AdConfigAssets::ToJsonText(const AdParam& param) {
  // Text set in code may hold invalid UTF-8; it is replaced rather than thrown on.
  return ToJson(param).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::shared_ptr<const AdParamScriptObject> AdConfigAssets::ParseAdParams(const nlohmann::ordered_json& json,
                                                                         std::string_view file) {
  Reader r;
  auto asset = std::make_shared<AdParamScriptObject>();
  // Cleared so that the list, and the index checked against it, cover only entries from the file,
  // whatever a new object starts with.
  asset->adParams.clear();
  if (!json.is_object()) {
    LogFault(file, "the top level is not an object");
    return nullptr;
  }
  if (const Json* list = r.Array(json, "", "adParams")) {
    // Stops after the first faulty entry. That half-read entry is still appended, which does no
    // harm because the whole asset is then discarded.
    for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
      AdParam param;
      r.Param((*list)[i], "adParams[" + std::to_string(i) + "].", param);
      asset->adParams.push_back(std::move(param));
    }
  }
  // Does nothing if the list has already failed, so the list's fault stays the one reported.
  r.Int(json, "", "currentParamIndex", asset->currentParamIndex);
  // The negative test comes first because a cast of -1 to size_t would give a huge number. With
  // two entries 0 and 1 pass, and 2 is reported as "currentParamIndex 2 is outside adParams (2
  // entries)". An empty list fails for every index, so a returned asset has at least one entry and
  // a usable index.
  if (!r.failed() &&
      (asset->currentParamIndex < 0 || static_cast<size_t>(asset->currentParamIndex) >= asset->adParams.size()))
    r.Fail("currentParamIndex " + std::to_string(asset->currentParamIndex) + " is outside adParams (" +
           std::to_string(asset->adParams.size()) + " entries)");
  if (r.failed()) {
    LogFault(file, r.fault());
    return nullptr;
  }
  return asset;
}

// Follows the same pattern as ParseAdParams but has no index to check, so an empty selectedDates
// list is valid and gives an asset without dates.
std::shared_ptr<const SelectedDatesScriptObject> AdConfigAssets::ParseSelectedDates(const nlohmann::ordered_json& json,
                                                                                    std::string_view file) {
  Reader r;
  auto asset = std::make_shared<SelectedDatesScriptObject>();
  if (!json.is_object()) {
    LogFault(file, "the top level is not an object");
    return nullptr;
  }
  if (const Json* list = r.Array(json, "", "selectedDates")) {
    for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
      const Json& entry = (*list)[i];
      std::string at = "selectedDates[" + std::to_string(i) + "].";
      // Checked before the members are read, so that a bare string or number in the list is
      // reported as such and not as a missing "date".
      if (!entry.is_object()) {
        r.Fail(at.substr(0, at.size() - 1) + " is not an object");
        break;
      }
      DateInfo info;
      r.DateTime(entry, at, "date", info.date);
      r.Text(entry, at, "dateTime", info.dateTime);
      // Any 32-bit type is kept as it stands; no range is checked here.
      r.Int(entry, at, "type", info.type);
      asset->selectedDates.push_back(std::move(info));
    }
  }
  if (r.failed()) {
    LogFault(file, r.fault());
    return nullptr;
  }
  return asset;
}

// Each call parses again and hands out a new object, so a caller that needs one shared copy must
// hold on to the result.
std::shared_ptr<const AdParamScriptObject> AdConfigAssets::LoadAdParams() {
  auto json = engine::Assets::LoadJson(kAdParamAsset);
  if (!json) return nullptr;  // LoadJson has logged the missing or broken file
  return ParseAdParams(*json, AssetFile(kAdParamAsset));
}

std::shared_ptr<const SelectedDatesScriptObject> AdConfigAssets::LoadSelectedDates() {
  auto json = engine::Assets::LoadJson(kSelectedDatesAsset);
  // As in LoadAdParams, null comes back without a second error line from here.
  if (!json) return nullptr;
  return ParseSelectedDates(*json, AssetFile(kSelectedDatesAsset));
}

}  // namespace Vessa::AdFrame
