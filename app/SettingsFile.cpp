/*
 * Reads, checks, merges and applies the game's settings. Load parses and validates the defaults
 * and then the optional overrides, merges them, and last tests the files the merged result names.
 * Validation is driven by one table of paths: CheckObject looks up each member, CheckValue checks
 * it by kind and goes back to CheckObject for a nested group. Errors travel as optional strings,
 * where an empty optional means no problem, and the first one found ends the check. Apply expects
 * settings that have passed these checks, because it converts values without testing them.
 */
#include "app/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include "engine/Host.h"
#include "engine/ParseJson.h"
#include "engine/ReadTextFile.h"
#include "engine/Screen.h"
#include "engine/Settings.h"

namespace {

using Json = nlohmann::ordered_json;

// A kind selects the check in CheckValue. Two kinds matter elsewhere as well: Object marks a mere
// group, which Keys leaves out, and FreeForm makes a merge replace the value whole.
enum class Kind { Object, String, Boolean, ScreenSize, RenderScale, Seed, Start, Side, FreeForm, Replies };

struct Key {
  std::string_view path;
  Kind kind;
};

// Every key a settings file may hold.
constexpr Key kKeys[] = {
    {"start", Kind::Start},
    {"seed", Kind::Seed},
    {"screen", Kind::Object},
    {"screen/width", Kind::ScreenSize},
    {"screen/height", Kind::ScreenSize},
    {"screen/renderScale", Kind::RenderScale},
    {"android", Kind::Object},
    {"android/present", Kind::Boolean},
    {"android/side", Kind::Side},
    {"android/info", Kind::FreeForm},
    {"android/replies", Kind::Replies},
    {"android/jvm", Kind::String},
    {"services", Kind::Object},
    {"services/switchFile", Kind::String},
    {"services/ipLocation", Kind::String},
    {"services/params", Kind::String},
    {"services/attribution", Kind::String},
    {"services/caFile", Kind::String},
    {"font", Kind::String},
    {"sound", Kind::Object},
    {"sound/enabled", Kind::Boolean},
    {"driving", Kind::Object},
    {"driving/steeringAssist", Kind::Boolean},
};

constexpr std::string_view kStartChoices[] = {"official", "startall", "advise"};
constexpr std::string_view kSideChoices[] = {"simulated", "jvm"};
// The limit is repeated as text in CheckValue's message for screen sizes, so the two have to
// change together.
constexpr int64_t kMaxScreenSize = 65535;

const Key* FindKey(std::string_view path) {
  for (const Key& k : kKeys)
    if (k.path == path) return &k;
  return nullptr;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Join(std::string_view prefix, std::string_view key) {
  return prefix.empty() ? std::string(key) : std::string(prefix) + "/" + std::string(key);
}

// The replace handler matters: without it, dump throws on a string that is not valid UTF-8, and
// the error message would be lost to an exception.
std::string Expected(std::string_view path, std::string_view what, const Json& got) {
  return Quoted(path) + " must be " + std::string(what) + ", not " +
         got.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> CheckChoice(std::string_view path, const Json& value,
                                       std::span<const std::string_view> choices) {
  std::string list;
  for (auto c : choices) list += (list.empty() ? "" : ", ") + Quoted(c);
  if (value.is_string())
    for (auto c : choices)
      if (value.get<std::string>() == c) return std::nullopt;
  return Expected(path, "one of " + list, value);
}

// A JSON integer within [lo, hi]; non-negative integers parse as unsigned, negative ones as signed.
bool IntegerIn(const Json& v, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // Compared as unsigned, because a value above the int64 range would turn negative in a cast
    // and could slip under hi. A negative lo admits any unsigned value, and a negative hi admits
    // none.
    return (lo < 0 || u >= static_cast<uint64_t>(lo)) && hi >= 0 && u <= static_cast<uint64_t>(hi);
  }
  int64_t i = v.get<int64_t>();
  return i >= lo && i <= hi;
}

bool IsMessageId(std::string_view text) {
  int32_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The end test refuses trailing characters and ec refuses overflow: "305" and "-2" pass, while
  // "12a", "+5" and "3000000000" do not.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Replies have ids as keys, which no fixed table can list, so their members are checked here by
// hand and an unknown member is refused just as CheckObject would do.
std::optional<std::string> CheckReplies(std::string_view path, const Json& replies) {
  if (!replies.is_object()) return Expected(path, "an object", replies);
  for (auto& [id, reply] : replies.items()) {
    std::string at = Join(path, id);
    if (!IsMessageId(id)) return Quoted(at) + ": a reply is keyed by a message id, a whole number";
    if (reply.is_string()) {
      if (reply.get<std::string>() != "none")
        return Expected(at, "\"none\" or {\"code\": int, \"after\": seconds}", reply);
      continue;
    }
    if (!reply.is_object()) return Expected(at, "\"none\" or {\"code\": int, \"after\": seconds}", reply);
    for (auto& [member, value] : reply.items()) {
      std::string memberPath = Join(at, member);
      if (member == "code") {
        if (!IntegerIn(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
          return Expected(memberPath, "an integer", value);
      } else if (member == "after") {
        // Infinity would pass the test for 0 or more, so finiteness is checked on its own.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
          return Expected(memberPath, "a number of seconds, 0 or more", value);
      } else {
        return "unknown key " + Quoted(memberPath);
      }
    }
    // Only "code" is required; "after" may be left out.
    if (!reply.contains("code")) return Quoted(at) + " needs a \"code\"";
  }
  return std::nullopt;
}

// Declared ahead because CheckValue and CheckObject call each other. The recursion goes no deeper
// than the groups in the table.
std::optional<std::string> CheckObject(std::string_view prefix, const Json& object);

std::optional<std::string> CheckValue(const Key& key, const Json& value) {
  switch (key.kind) {
    case Kind::Object:
      if (!value.is_object()) return Expected(key.path, "an object", value);
      return CheckObject(key.path, value);
    case Kind::String:
      if (!value.is_string()) return Expected(key.path, "a string", value);
      return std::nullopt;
    case Kind::Boolean:
      if (!value.is_boolean()) return Expected(key.path, "true or false", value);
      return std::nullopt;
    case Kind::ScreenSize:
      if (!IntegerIn(value, 1, kMaxScreenSize))
        return Expected(key.path, "a whole number of pixels from 1 to 65535", value);
      return std::nullopt;
    case Kind::RenderScale:
      // NaN compares false with both limits and would get through without the finiteness test.
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.25 ||
          value.get<double>() > 1)
        return Expected(key.path, "a number from 0.25 to 1", value);
      return std::nullopt;
    case Kind::Seed:
      // Accepts 0 and 7 but neither -1 nor 7.0, which parse as signed and floating-point numbers.
      // Apply reads the value as uint64_t.
      if (!value.is_number_unsigned()) return Expected(key.path, "a whole number, 0 or more", value);
      return std::nullopt;
    case Kind::Start: return CheckChoice(key.path, value, kStartChoices);
    case Kind::Side: return CheckChoice(key.path, value, kSideChoices);
    case Kind::FreeForm: return std::nullopt;
    case Kind::Replies: return CheckReplies(key.path, value);
  }
  return std::nullopt;
}

// `{"screen": {"width": 720}}` for the path "screen/width" and the value 720.
std::string Nested(std::string_view path, const Json& value) {
  std::string open, close;
  // For "screen/width" the first pass cuts at 6 and adds "screen"; the second finds no slash, so
  // min gives the length 12, "width" is added, and start becomes 13, which ends the loop. Each
  // pass adds one closing brace.
  for (size_t start = 0; start <= path.size();) {
    size_t slash = std::min(path.find('/', start), path.size());
    open += "{" + Quoted(path.substr(start, slash - start)) + ": ";
    close += "}";
    start = slash + 1;
  }
  return open + value.dump(-1, ' ', false, Json::error_handler_t::replace) + close;
}

std::optional<std::string> CheckObject(std::string_view prefix, const Json& object) {
  for (auto& [name, value] : object.items()) {
    std::string path = Join(prefix, name);
    // The table's paths join keys with '/', so a key holding one would match a nested key's path.
    const Key* key = name.find('/') == std::string::npos ? FindKey(path) : nullptr;
    // A top-level "screen/width" gets here: its slash left key null although the table has that
    // path, so the message can show the nested form instead of just calling the key unknown.
    if (!key && FindKey(path))
      return "unknown key " + Quoted(path) + ": a key is not written as a path; nest it, as in " + Nested(name, value);
    if (!key) return "unknown key " + Quoted(path);
    if (auto error = CheckValue(*key, value)) return error;
  }
  return std::nullopt;
}

// With a base screen of width 1280 and height 720, an over that holds only width 800 gives 800 by
// 720. Reply entries merge the same way: if base has code 1 and after 2 for an id and over has
// only code 3, the after of 2 stays. Anything that is not an object on both sides is replaced.
Json MergeAt(Json base, const Json& over, std::string_view prefix) {
  for (auto& [name, value] : over.items()) {
    std::string path = Join(prefix, name);
    const Key* key = FindKey(path);
    bool freeForm = key && key->kind == Kind::FreeForm;
    auto it = base.find(name);
    if (!freeForm && it != base.end() && it->is_object() && value.is_object())
      *it = MergeAt(std::move(*it), value, path);
    else
      base[name] = value;
  }
  return base;
}

// Reads one settings file; the error text names the file.
std::optional<Json> ReadFile(const std::filesystem::path& file, std::string& error) {
  std::string reason;
  std::optional<std::string> text = engine::ReadTextFile(file, reason);
  if (!text) {
    error = "settings: cannot read " + file.string() + " (" + reason + ")";
    return std::nullopt;
  }
  return SettingsFile::Parse(*text, file.string(), error);
}

// Files named by settings must be there to be read before the game starts.
std::optional<std::string> CheckFiles(const Json& settings) {
  for (std::string_view path : {"services/caFile"}) {
    const Json* value = &settings;
    // Walks down one path step at a time; a missing step sets value to null, which ends the loop.
    for (size_t start = 0; value && start <= path.size();) {
      size_t slash = std::min(path.find('/', start), path.size());
      auto it = value->find(std::string(path.substr(start, slash - start)));
      value = it != value->end() ? &*it : nullptr;
      start = slash + 1;
    }
    // An absent or empty path means that no file is wanted, and Apply skips an empty one too.
    if (!value || !value->is_string() || value->get<std::string>().empty()) continue;
    std::string reason;
    if (!engine::ReadTextFile(value->get<std::string>(), reason))
      return "settings: " + Quoted(path) + " names " + value->get<std::string>() + ", which cannot be read (" + reason +
             ")";
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> SettingsFile::Parse(std::string_view text, std::string_view name, std::string& error) {
  std::string problem;
  Json doc = engine::ParseJson<Json>(text, &problem);
  // Tested before the object check, since a discarded document is not an object either and would
  // get the less exact message.
  if (doc.is_discarded()) {
    error = "settings: " + std::string(name) + " is not valid JSON: " + problem;
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "settings: " + std::string(name) + " must hold a JSON object";
    return std::nullopt;
  }
  if (auto invalid = Validate(doc)) {
    error = "settings: " + *invalid + " (in " + std::string(name) + ")";
    return std::nullopt;
  }
  return doc;
}

std::optional<std::string> SettingsFile::Validate(const Json& settings) {
  if (!settings.is_object()) return "settings must be a JSON object";
  return CheckObject("", settings);
}

Json SettingsFile::Merge(Json base, const Json& over) { return MergeAt(std::move(base), over, ""); }

// The views point at the table's string literals, so they stay valid for the life of the program.
std::vector<std::string_view> SettingsFile::Keys() {
  std::vector<std::string_view> keys;
  for (const Key& k : kKeys)
    if (k.kind != Kind::Object) keys.push_back(k.path);
  return keys;
}

// Each file is validated before the merge, so an error can name the file at fault. When error is
// set, merged may be empty or hold the defaults alone, so callers must look at error first.
SettingsLoad SettingsFile::Load(const std::filesystem::path& defaults,
                                const std::optional<std::filesystem::path>& overrides) {
  SettingsLoad out;
  std::string error;
  auto base = ReadFile(defaults, error);
  if (!base) {
    out.error = error;
    return out;
  }
  out.merged = std::move(*base);
  if (overrides) {
    auto over = ReadFile(*overrides, error);
    if (!over) {
      out.error = error;
      return out;
    }
    out.merged = Merge(std::move(out.merged), *over);
  }
  // Run on the merged result, so a default path that the overrides replace need not be readable.
  out.error = CheckFiles(out.merged);
  return out;
}

// Set has to come first, because the lookups below read from engine::Settings and not from the
// parameter. An absent screen size or seed leaves the current value as it is.
void SettingsFile::Apply(const Json& settings, engine::Host& host) {
  engine::Settings::Set(settings);
  if (const auto* width = engine::Settings::Find("screen/width")) engine::Screen::width = width->get<int>();
  if (const auto* height = engine::Settings::Find("screen/height")) engine::Screen::height = height->get<int>();
  std::string caFile = engine::Settings::String("services/caFile");
  if (!caFile.empty()) host.http.SetCaFile(caFile);
  if (const auto* seed = engine::Settings::Find("seed")) host.random.Seed(seed->get<uint64_t>());
}
