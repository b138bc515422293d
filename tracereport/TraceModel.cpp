/*
 * Turns a trace of JSON lines into lists of spans, pairs and grouped issues. Add parses one line,
 * stamps it and lets its type pick the list it goes to. Events that belong together are joined
 * through private state holding indexes into the public vectors, which stay valid while those
 * vectors grow. Lines must therefore arrive in trace order, and Finish must come last, since it
 * closes open spans with the last stamp and drops that state.
 */
#include "tracereport/TraceModel.h"

#include <nlohmann/json.hpp>

#include "engine/ParseJson.h"

namespace {

using Json = nlohmann::json;

// A value of another type counts as absent, so a malformed field never makes get throw.
std::optional<std::string> OptionalText(const Json& line, const char* key) {
  auto it = line.find(key);
  if (it == line.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string Text(const Json& line, const char* key) { return OptionalText(line, key).value_or(""); }

std::optional<int64_t> OptionalInteger(const Json& line, const char* key) {
  auto it = line.find(key);
  if (it == line.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_unsigned()) return static_cast<int64_t>(it->get<uint64_t>());
  return std::nullopt;
}

double Number(const Json& line, const char* key) {
  auto it = line.find(key);
  return it != line.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

// text[end] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut lies
// inside a character, so it moves back to the lead byte and drops that too. For the bytes 61 C3 A9
// and max 2, end goes from 2 to 1 and only "a" remains.
std::string Utf8Prefix(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string UrlHost(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  // Without a path, query or fragment end is npos, and substr then takes the whole rest. A port
  // stays part of the result.
  size_t end = rest.find_first_of("/?#");
  return std::string(rest.substr(0, end));
}

TraceModel TraceModel::Read(std::istream& in) {
  TraceModel model;
  std::string line;
  while (std::getline(in, line)) model.Add(line);
  model.Finish();
  return model;
}

void TraceModel::Add(std::string_view text) {
  // Blank lines are counted too, so firstBadLine matches the line number in the file.
  ++lines;
  if (text.empty() || text.find_first_not_of(" \t\r") == std::string_view::npos) return;
  const Json line = engine::ParseJson<Json>(text);
  const Json* type = line.is_object() && line.contains("type") ? &line["type"] : nullptr;
  if (!type || !type->is_string() || !line.contains("frame")) {
    ++badLines;
    if (!firstBadLine) firstBadLine = lines;
    return;
  }
  const std::string& kind = type->get_ref<const std::string&>();
  ++linesByType[kind];

  TraceStamp at{OptionalInteger(line, "frame").value_or(0), Number(line, "time"), Number(line, "real")};
  if (frames.empty()) first = at;
  // Compares with the previous stamp only, so a frame is listed once as long as its lines are
  // adjacent. The stamp kept is that of the frame's first line.
  if (frames.empty() || frames.back().frame != at.frame) frames.push_back(at);
  last = at;

  if (kind == "log") {
    std::string level = Text(line, "level");
    std::string message = Text(line, "text");
    if (message.starts_with(kAdLogTag)) {
      // Held until the next ad line, which takes it only if both carry the same frame: a log line
      // at frame 40 is not attached to a decision at frame 41.
      adLogAt_ = at;
      adLog_ = message;
    }
    if (level != "warning" && level != "error") return;
    // The level is part of the key, so the same text as a warning and as an error makes two
    // issues.
    std::string key = level + '\n' + message;
    auto [it, fresh] = issueByText_.try_emplace(std::move(key), issues.size());
    if (fresh) issues.push_back({level, std::move(message), 0, at});
    ++issues[it->second].count;
    occurrences.push_back({at, it->second});
  } else if (kind == "scene") {
    if (!scenes.empty()) scenes.back().end = at;
    scenes.push_back({at, at, OptionalInteger(line, "index").value_or(-1), Text(line, "name")});
  } else if (kind == "loading") {
    auto shown = line.find("shown");
    bool isShown = shown != line.end() && shown->is_boolean() && shown->get<bool>();
    // A repeated "shown" while a window is open, or a "hidden" with none open, changes nothing, so
    // spans never overlap.
    if (isShown && !openLoading_) {
      openLoading_ = loading.size();
      loading.push_back({at, at, false});
    } else if (!isShown && openLoading_) {
      loading[*openLoading_].end = at;
      loading[*openLoading_].closed = true;
      openLoading_.reset();
    }
  } else if (kind == "ad") {
    auto allowed = line.find("allowed");
    AdDecision ad{at, Text(line, "request"), allowed != line.end() && allowed->is_boolean() && allowed->get<bool>(),
                  OptionalText(line, "rule"), ""};
    if (adLogAt_.frame == at.frame && !adLog_.empty()) ad.log = std::move(adLog_);
    // Cleared even when unused, so one log line can't reach a later decision.
    adLog_.clear();
    ads.push_back(std::move(ad));
  } else if (kind == "android") {
    AndroidMessage message;
    message.at = at;
    message.out = Text(line, "dir") != "in";
    message.id = OptionalInteger(line, "id");
    if (auto payload = OptionalText(line, "payload")) message.payload = Utf8Prefix(*payload, kPayloadBytes);
    size_t index = messages.size();
    if (message.id) {
      // Replies match requests of the same id first in, first out. With requests 7 at indexes 3
      // and 5, a reply 7 at index 6 pairs with 3 and the next one with 5. A reply with nothing
      // waiting keeps pair at -1.
      std::vector<size_t>& waiting = awaitingReply_[*message.id];
      if (message.out) {
        waiting.push_back(index);
      } else if (!waiting.empty()) {
        message.pair = static_cast<int64_t>(waiting.front());
        messages[waiting.front()].pair = static_cast<int64_t>(index);
        waiting.erase(waiting.begin());
      }
    }
    messages.push_back(std::move(message));
  } else if (kind == "http_start") {
    HttpExchange request;
    request.start = request.at = at;
    request.id = OptionalInteger(line, "id");
    request.started = true;
    request.url = Text(line, "url");
    request.host = UrlHost(request.url);
    // A number used again (two runs in one file) begins a new request; the older one stays open.
    if (request.id) runningHttp_[*request.id] = http.size();
    http.push_back(std::move(request));
  } else if (kind == "http") {
    std::optional<int64_t> id = OptionalInteger(line, "id");
    auto running = id ? runningHttp_.find(*id) : runningHttp_.end();
    HttpExchange* request = nullptr;
    // Erasing the id makes a second completion with the same number a new entry instead of
    // overwriting the first. The pointer into http holds because nothing is appended after it is
    // taken.
    if (running != runningHttp_.end()) {
      request = &http[running->second];
      runningHttp_.erase(running);
    } else {
      request = &http.emplace_back();
      request->start = at;
      request->id = id;
    }
    request->at = at;
    request->completed = true;
    if (auto url = OptionalText(line, "url")) {
      request->url = std::move(*url);
      request->host = UrlHost(request->url);
    }
    request->result = Text(line, "result");
    request->status = OptionalInteger(line, "status").value_or(0);
  } else if (kind == "pref") {
    prefs.push_back({at, Text(line, "op"), Text(line, "key"), Utf8Prefix(Text(line, "value"), kValueBytes)});
  } else if (kind == "timescale") {
    timeScales.push_back({at, Number(line, "value")});
  } else if (kind == "screen") {
    ScreenCapture capture{at, {}};
    auto visible = line.find("visible");
    if (visible != line.end() && visible->is_array())
      for (const Json& entry : *visible)
        if (entry.is_object()) capture.visible.emplace_back(Text(entry, "path"), OptionalText(entry, "text"));
    screens.push_back(std::move(capture));
  } else if (kind == "quit") {
    quit = true;
  }
}

// A loading window still open gets an end but keeps closed false, and an unfinished request keeps
// completed false, so readers can tell them from real endings. A second call does nothing.
void TraceModel::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!scenes.empty()) scenes.back().end = last;
  if (openLoading_) loading[*openLoading_].end = last;
  openLoading_.reset();
  awaitingReply_.clear();
  for (HttpExchange& request : http)
    if (!request.completed) request.at = last;
  runningHttp_.clear();
}
