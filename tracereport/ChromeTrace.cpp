/*
 * Turns a TraceModel into one JSON object holding a flat list of trace events, streamed out as
 * they are made. ChromeTrace::Write names the processes and threads, then walks the model one kind
 * of record at a time, and EventList formats each event and writes the separators. EventList also
 * remembers when each thread is next free and moves slices later to prevent overlap. For that
 * reason Slice returns the start it really used, and flows must be placed at that value and not at
 * the record's own time.
 */
#include "tracereport/ChromeTrace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// These are thread ids within the game's process. A new one needs an entry in the threads table in
// Write, and must stay below 64 because Slice packs process and thread into one index.
enum Thread : int {
  kFrames = 1,
  kScenes,
  kLoading,
  kAds,
  kMessagesOut,
  kHttp,
  kPrefs,
  kTimeScale,
  kScreens,
  kLog,
};
constexpr int kMessagesIn = 1;  // on the Android side's process
// One sixtieth of a second, the longest a frame's slice is drawn.
constexpr int64_t kFrameMicros = 16'667;

// Rounds to the nearest microsecond: 1.2345678 s becomes 1234568.
int64_t Micros(double seconds) { return std::llround(seconds * 1e6); }

class EventList {
 public:
  explicit EventList(std::ostream& out) : out_(out) {}

  void Metadata(int pid, int tid, const char* what, std::string_view name) {
    Json e = Base("M", what, "__metadata", 0, pid, tid);
    e["args"] = Json{{"name", name}};
    Emit(e);
  }
  // A slice on (pid, tid) from at least ts, after the thread's previous slice; returns its start.
  int64_t Slice(int pid, int tid, std::string_view name, std::string_view cat, int64_t ts, int64_t dur, Json args) {
    // Each process has 64 places: pid 1 with tid 3 uses 67, and pid 2 ends at 191, the last
    // element. A third process would need a larger array.
    int64_t& free = threadFree_[pid * 64 + tid];
    // A slice at 100 lasting 1 leaves the thread free at 101, so a second one at 100 is moved to
    // 101. Zero and negative durations become 1, which gives flows a slice to attach to.
    ts = std::max(ts, free);
    dur = std::max<int64_t>(dur, 1);
    free = ts + dur;
    Json e = Base("X", name, cat, ts, pid, tid);
    e["dur"] = dur;
    e["args"] = std::move(args);
    Emit(e);
    return ts;
  }
  void Instant(int tid, std::string_view name, std::string_view cat, int64_t ts, Json args) {
    Json e = Base("i", name, cat, ts, ChromeTrace::kGamePid, tid);
    // Scope "t" limits the mark to its own thread.
    e["s"] = "t";
    e["args"] = std::move(args);
    Emit(e);
  }
  void Counter(int tid, std::string_view name, int64_t ts, double value) {
    Json e = Base("C", name, "timescale", ts, ChromeTrace::kGamePid, tid);
    e["args"] = Json{{"value", value}};
    Emit(e);
  }
  // Viewers pair a start with its end by id, name and category, so both calls must pass the same
  // three.
  void Flow(const char* ph, int64_t id, std::string_view name, std::string_view cat, int64_t ts, int pid, int tid) {
    Json e = Base(ph, name, cat, ts, pid, tid);
    e["id"] = id;
    if (std::string_view(ph) == "f") e["bp"] = "e";
    Emit(e);
  }

 private:
  static Json Base(const char* ph, std::string_view name, std::string_view cat, int64_t ts, int pid, int tid) {
    Json e = Json::object();
    e["name"] = name;
    e["cat"] = cat;
    e["ph"] = ph;
    e["ts"] = ts;
    e["pid"] = pid;
    e["tid"] = tid;
    return e;
  }
  void Emit(const Json& e) {
    // The separator goes before an event, not after it, so the list has no trailing comma. Bytes
    // that are not valid UTF-8 are replaced; the default handler would throw halfway through the
    // output.
    out_ << (first_ ? "\n" : ",\n") << e.dump(-1, ' ', false, Json::error_handler_t::replace);
    first_ = false;
  }

  std::ostream& out_;
  bool first_ = true;
  // The first free microsecond of each thread. Starting from zero, it also moves slices with
  // negative times up to 0.
  int64_t threadFree_[3 * 64] = {};
};

Json At(const TraceStamp& at) { return Json{{"frame", at.frame}, {"game_time", at.time}}; }

}  // namespace

void ChromeTrace::Write(const TraceModel& model, std::ostream& out) {
  out << "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[";
  EventList events(out);
  events.Metadata(kGamePid, 0, "process_name", "drive (game)");
  events.Metadata(kAndroidPid, 0, "process_name", "Android side");
  const std::pair<int, const char*> threads[] = {
      {kFrames, "frames"},
      {kScenes, "scenes"},
      {kLoading, "loading windows"},
      {kAds, "ad decisions"},
      {kMessagesOut, "messages out"},
      {kHttp, "HTTP"},
      {kPrefs, "preferences"},
      {kTimeScale, "time scale"},
      {kScreens, "screens"},
      {kLog, "errors and warnings"},
  };
  for (auto& [tid, name] : threads) events.Metadata(kGamePid, tid, "thread_name", name);
  events.Metadata(kAndroidPid, kMessagesIn, "thread_name", "messages in");

  // A frame ends at its stamp and lasts one frame, or less where the previous one ended later.
  int64_t previousEnd = 0;
  for (const TraceStamp& f : model.frames) {
    int64_t end = Micros(f.real);
    // If the previous frame ended at 1,000,000 and this one ends at 1,010,000, a full frame would
    // start at 993,333. The start is held at 1,000,000, so the slice lasts 10,000.
    int64_t start = std::max(previousEnd, end - kFrameMicros);
    events.Slice(kGamePid, kFrames, "frame " + std::to_string(f.frame), "frame", start, end - start, At(f));
    // Two frames with the same stamp give a duration of 0, which Slice widens to 1. Taking start +
    // 1 here keeps previousEnd equal to the thread's free time.
    previousEnd = std::max(end, start + 1);
  }
  for (const SceneSpan& s : model.scenes) {
    Json args = At(s.start);
    args["index"] = s.index;
    args["game_seconds"] = s.end.time - s.start.time;
    int64_t start = Micros(s.start.real);
    events.Slice(kGamePid, kScenes, std::to_string(s.index) + " " + s.name, "scene", start, Micros(s.end.real) - start,
                 std::move(args));
  }
  for (const LoadingSpan& l : model.loading) {
    Json args = At(l.start);
    args["game_seconds"] = l.end.time - l.start.time;
    args["closed"] = l.closed;
    int64_t start = Micros(l.start.real);
    events.Slice(kGamePid, kLoading, "loading window", "loading", start, Micros(l.end.real) - start, std::move(args));
  }
  for (const AdDecision& ad : model.ads) {
    Json args = At(ad.at);
    args["request"] = ad.request;
    args["allowed"] = ad.allowed;
    // A decision without a rule is written as null, while an empty log is left out altogether.
    args["rule"] = ad.rule ? Json(*ad.rule) : Json();
    if (!ad.log.empty()) args["log"] = ad.log;
    std::string name = ad.request + (ad.allowed ? " allowed" : " withheld") + (ad.rule ? " by " + *ad.rule : "");
    events.Instant(kAds, name, "ad", Micros(ad.at.real), std::move(args));
  }
  // Messages: a slice each; a reply's slice is written after its request's, so the flow's start
  // is known when its end is placed.
  std::vector<int64_t> sliceStart(model.messages.size(), 0);
  // The HTTP flows below go on counting from this variable, so an id is not used twice in the
  // trace.
  int64_t flowId = 0;
  std::vector<int64_t> flowOf(model.messages.size(), 0);
  for (size_t i = 0; i < model.messages.size(); ++i) {
    const AndroidMessage& m = model.messages[i];
    std::string name = std::string(m.out ? "out " : "in ") + (m.id ? std::to_string(*m.id) : "(no id)");
    Json args = At(m.at);
    args["payload"] = m.payload ? Json(*m.payload) : Json();
    int pid = m.out ? kGamePid : kAndroidPid;
    int tid = m.out ? kMessagesOut : kMessagesIn;
    // pair is the index of the partner message in model.messages, negative when there is none.
    if (!m.out && m.pair >= 0) args["delay_seconds"] = m.at.real - model.messages[static_cast<size_t>(m.pair)].at.real;
    sliceStart[i] = events.Slice(pid, tid, name, "android", Micros(m.at.real), 1, std::move(args));
    std::string flowName = "message " + (m.id ? std::to_string(*m.id) : std::string("(no id)"));
    if (m.out && m.pair >= 0) {
      // The reply reads this id and name through its own pair index, so a request has to stand
      // before its reply in model.messages.
      flowOf[i] = ++flowId;
      events.Flow("s", flowOf[i], flowName, "android", sliceStart[i], pid, tid);
    } else if (!m.out && m.pair >= 0) {
      events.Flow("f", flowOf[static_cast<size_t>(m.pair)], flowName, "android", sliceStart[i], pid, tid);
    }
  }
  // HTTP: a slice where a request started and one where it completed, joined by a flow. The
  // thread's slices go out in time order, a start before a completion of the same instant, so
  // that placing one never pushes it past the next.
  struct HttpPoint {
    int64_t ts;
    bool completion;
    size_t request;
  };
  std::vector<HttpPoint> httpPoints;
  for (size_t i = 0; i < model.http.size(); ++i) {
    const HttpExchange& h = model.http[i];
    if (h.started) httpPoints.push_back({Micros(h.start.real), false, i});
    if (h.completed) httpPoints.push_back({Micros(h.at.real), true, i});
  }
  // Requests overlap, so model order is not time order. A running from 0 to 500 and B starting at
  // 100 must go out as 0, 100, 500; written request by request, B's start would be pushed to 501.
  std::stable_sort(httpPoints.begin(), httpPoints.end(), [](const HttpPoint& a, const HttpPoint& b) {
    return a.ts != b.ts ? a.ts < b.ts : a.completion < b.completion;
  });
  std::vector<int64_t> httpFlow(model.http.size(), 0);
  for (const HttpPoint& p : httpPoints) {
    const HttpExchange& h = model.http[p.request];
    const std::string host = h.host.empty() ? "(no host)" : h.host;
    const std::string flowName = "request " + (h.id ? std::to_string(*h.id) : std::string("(no id)"));
    const bool joined = h.started && h.completed;
    Json args = At(p.completion ? h.at : h.start);
    args["url"] = h.url;
    args["id"] = h.id ? Json(*h.id) : Json();
    if (!p.completion) {
      args["completed"] = h.completed;
      int64_t ts = events.Slice(kGamePid, kHttp, "start " + host, "http", p.ts, 1, std::move(args));
      // The id is assigned as the start is placed and read again at the completion, which relies
      // on starts sorting ahead of their completions.
      if (joined) events.Flow("s", httpFlow[p.request] = ++flowId, flowName, "http", ts, kGamePid, kHttp);
      continue;
    }
    args["result"] = h.result;
    args["status"] = h.status;
    if (h.started) args["seconds"] = h.at.real - h.start.real;
    int64_t ts = events.Slice(kGamePid, kHttp, host + " " + h.result, "http", p.ts, 1, std::move(args));
    if (joined) events.Flow("f", httpFlow[p.request], flowName, "http", ts, kGamePid, kHttp);
  }
  for (const PrefChange& p : model.prefs) {
    Json args = At(p.at);
    if (!p.key.empty()) args["key"] = p.key;
    if (p.op == "set") args["value"] = p.value;
    events.Instant(kPrefs, p.key.empty() ? p.op : p.op + " " + p.key, "pref", Micros(p.at.real), std::move(args));
  }
  for (const TimeScaleChange& s : model.timeScales)
    events.Counter(kTimeScale, "time scale", Micros(s.at.real), s.value);
  for (const ScreenCapture& c : model.screens) {
    Json args = At(c.at);
    Json visible = Json::array();
    for (auto& [path, text] : c.visible) visible.push_back(text ? path + " \"" + *text + "\"" : path);
    args["visible"] = std::move(visible);
    events.Instant(kScreens, "screen", "screen", Micros(c.at.real), std::move(args));
  }
  for (const LogOccurrence& o : model.occurrences) {
    // An occurrence holds only an index; the text is stored once per issue. The event's name uses
    // a shortened text, and args carry the whole of it.
    const LogIssue& issue = model.issues[o.issue];
    Json args = At(o.at);
    args["text"] = issue.text;
    events.Instant(kLog, issue.level + ": " + Utf8Prefix(issue.text, 80), "log", Micros(o.at.real), std::move(args));
  }
  // Closes the array and the object opened by the first write; until then the output is not valid
  // JSON.
  out << "\n]}\n";
}
