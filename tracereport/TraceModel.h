#pragma once
// TraceModel: what one run's trace says, gathered for the report page and the Trace Event file:
// scenes and loading windows as spans, ad decisions with the rule and its log line, Android
// messages paired request to reply, HTTP requests from start to completion, preference writes, time-scale changes, the
// screens the script captured, and the errors and warnings grouped by text. Fed the trace's
// lines in order (Add), then Finish; a plain value afterwards, owned by whoever reads the trace.
// Other log lines are only counted, so an hour of play stays small.
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// When a line was written: the host's frame, game time and unscaled time.
struct TraceStamp {
  int64_t frame = 0;
  double time = 0;
  double real = 0;
};

struct SceneSpan {
  TraceStamp start;  // the scene had finished loading
  TraceStamp end;    // the next scene had loaded, or the run ended
  int64_t index = 0;
  std::string name;
};

struct LoadingSpan {
  TraceStamp start;
  TraceStamp end;
  bool closed = false;  // false: still showing when the run ended
};

struct AdDecision {
  TraceStamp at;
  std::string request;  // "banner", "native:Other", ...
  bool allowed = false;
  std::optional<std::string> rule;
  std::string log;  // the ad framework's log line of that frame, when it wrote one
};

struct AndroidMessage {
  TraceStamp at;
  bool out = true;
  std::optional<int64_t> id;
  std::optional<std::string> payload;  // the first kPayloadBytes
  int64_t pair = -1;                   // index of the reply (out) or of the request (in)
};

// One HTTP request from its start line to its completion line, joined by the client's request
// number. A trace written before starts were recorded has completions only: such a request starts
// where it completed.
struct HttpExchange {
  TraceStamp start;  // its start line, or its completion when the trace has no start for it
  TraceStamp at;     // when it completed, or the run's end for one still running then
  std::optional<int64_t> id;
  bool started = false;    // the trace holds its start line
  bool completed = false;  // the trace holds its completion line
  std::string url;
  std::string host;    // "" when the URL names none
  std::string result;  // "" while not completed
  int64_t status = 0;
};

struct PrefChange {
  TraceStamp at;
  std::string op;  // set, delete_all, flush
  std::string key;
  std::string value;  // the first kValueBytes
};

struct TimeScaleChange {
  TraceStamp at;
  double value = 1;
};

struct ScreenCapture {
  TraceStamp at;
  std::vector<std::pair<std::string, std::optional<std::string>>> visible;  // path, text
};

struct LogIssue {
  std::string level;  // warning, error
  std::string text;
  int64_t count = 0;
  TraceStamp first;
};

struct LogOccurrence {
  TraceStamp at;
  size_t issue = 0;  // index into issues
};

class TraceModel {
 public:
  // Reads every line of a trace; a line that is not a trace line is counted in badLines.
  static TraceModel Read(std::istream& in);

  void Add(std::string_view line);
  // Closes what is still open at the end (the last scene, a loading window still up).
  void Finish();

  std::vector<SceneSpan> scenes;
  std::vector<LoadingSpan> loading;
  std::vector<AdDecision> ads;
  std::vector<AndroidMessage> messages;
  std::vector<HttpExchange> http;  // in order of start
  std::vector<PrefChange> prefs;
  std::vector<TimeScaleChange> timeScales;
  std::vector<ScreenCapture> screens;
  std::vector<LogIssue> issues;            // in order of first appearance
  std::vector<LogOccurrence> occurrences;  // every error and warning
  std::vector<TraceStamp> frames;          // every frame that wrote a line, once

  std::map<std::string, int64_t, std::less<>> linesByType;
  int64_t lines = 0;
  int64_t badLines = 0;
  int64_t firstBadLine = 0;  // 1-based, 0 when none
  bool quit = false;
  TraceStamp first;
  TraceStamp last;

  static constexpr size_t kPayloadBytes = 240;
  static constexpr size_t kValueBytes = 120;
  static constexpr std::string_view kAdLogTag = "Vessa_AD_Frame";

 private:
  std::unordered_map<std::string, size_t> issueByText_;
  std::unordered_map<int64_t, std::vector<size_t>> awaitingReply_;  // id -> outbound messages
  std::unordered_map<int64_t, size_t> runningHttp_;                 // request id -> http index
  std::optional<size_t> openLoading_;
  TraceStamp adLogAt_;
  std::string adLog_;
  bool finished_ = false;
};

// The host part of an http(s) URL ("a.example:8080"), "" when there is none.
std::string UrlHost(std::string_view url);
// The first max bytes of text, cut back so that no UTF-8 sequence is split.
std::string Utf8Prefix(std::string_view text, size_t max);
