/*
 * Turns what happens during a run into JSON lines on the caller's stream. Events arrive by three
 * routes: the log and trace sinks registered at construction, the host callbacks set by Attach,
 * and direct calls from the runner. Each builds its object with Line, which stamps the clock
 * values, adds its own members and passes it to Emit, the one place that writes. The callbacks
 * capture this writer, so Detach has to clear them while both the host and the writer still exist.
 */
#include "runner/TraceWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/Host.h"
#include "engine/ParseJson.h"
#include "runner/SceneQuery.h"

namespace {

using Json = nlohmann::ordered_json;

// The first max bytes of text, shortened further so that no UTF-8 sequence is cut in two.
std::string_view Utf8Prefix(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  // text[end] is the first byte left out, and it exists because text is longer than max. If it is
  // a continuation byte the cut falls inside a character, so end moves back to that character's
  // first byte. With max 200 and a three-byte character at 199 to 201, 199 bytes remain.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The message's "iMsgId" as the Android side wrote it (4294967501 stays 4294967501), or null.
Json MessageId(std::string_view raw) {
  Json parsed = engine::ParseJson<Json>(raw);
  if (parsed.is_object()) {
    auto it = parsed.find("iMsgId");
    // Signed and unsigned integers both pass; an id written as a string or as 1.0 gives null.
    if (it != parsed.end() && it->is_number_integer()) return *it;
  }
  return nullptr;
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& out) : out_(out), open_(true) {
  engine::Log::AddSink(this);
  engine::Trace::SetSink(this);
}

TraceWriter::~TraceWriter() { Detach(); }

// Assigns the host's callbacks, replacing whatever they held. Lines written before this call carry
// zeros for frame and times.
void TraceWriter::Attach(engine::Host& host) {
  host_ = &host;
  host.http.onComplete = [this](const engine::HttpRequest& request) {
    Json line = Line("http");
    line["id"] = request.id;
    line["url"] = request.url;
    line["result"] = engine::HttpResultName(request.result);
    line["status"] = request.status;
    line["body"] = Utf8Prefix(request.body, kBodyBytes);
    Emit(line);
  };
  host.world.onSceneLoaded = [this](int index, std::string_view name) {
    Json line = Line("scene");
    line["index"] = index;
    line["name"] = name;
    Emit(line);
  };
  host.prefs->onChange = [this](std::string_view op, std::string_view key, std::string_view value) {
    Json line = Line("pref");
    line["op"] = op;
    // delete_all and flush concern no single key.
    line["key"] = key.empty() && op != "set" ? Json() : Json(key);
    // Only "set" has a value to show; for the other operations the member is null.
    line["value"] = op == "set" ? Json(value) : Json();
    // For a flush the value argument carries the outcome, turned here into a boolean.
    if (op == "flush") line["saved"] = value == "saved";
    Emit(line);
  };
  host.clock.onTimeScale = [this](float value) {
    Json line = Line("timescale");
    // The scale is a float; written at its own precision (0.01, not 0.009999999776482582).
    line["value"] = std::round(static_cast<double>(value) * 1e6) / 1e6;
    Emit(line);
  };
}

// May run twice, once by hand and again from the destructor: host_ and open_ make the second call
// a mere flush.
void TraceWriter::Detach() {
  if (host_) {
    host_->http.onComplete = nullptr;
    host_->world.onSceneLoaded = nullptr;
    host_->prefs->onChange = nullptr;
    host_->clock.onTimeScale = nullptr;
    host_ = nullptr;
  }
  if (open_) {
    engine::Log::RemoveSink(this);
    // There is one trace sink at a time, so it is cleared only if it is still this writer; one set
    // later by someone else stays.
    if (engine::Trace::sink() == this) engine::Trace::SetSink(nullptr);
    open_ = false;
  }
  out_.flush();
}

Json TraceWriter::Line(std::string_view type) const {
  Json line = Json::object();
  const engine::FrameClock* clock = host_ ? &host_->clock : nullptr;
  // ordered_json keeps insertion order, so every line starts with frame, time, real and type,
  // followed by the event's own members.
  line["frame"] = clock ? clock->frameCount() : 0;
  line["time"] = clock ? clock->time() : 0.0;
  line["real"] = clock ? clock->unscaledTime() : 0.0;
  line["type"] = type;
  return line;
}

void TraceWriter::Emit(const Json& line) {
  // After the first failure nothing more is attempted, and error_ keeps the original reason.
  if (!error_.empty()) return;
  // Game texts are not guaranteed to be valid UTF-8; a bad byte becomes U+FFFD instead of throwing.
  errno = 0;
  // With indent -1 the dump has no line breaks, and those inside texts are escaped, so one object
  // stays on one line.
  out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out_.flush();
  // Checked after the flush, so a failure to pass on buffered bytes shows up with this line. errno
  // was cleared above, so an older error isn't reported here; if it is still 0 a fixed text is
  // used, because ok() relies on error_ being non-empty.
  if (!out_) error_ = errno != 0 ? std::strerror(errno) : "the stream failed";
}

void TraceWriter::Write(engine::LogLevel level, std::string_view text) {
  Json line = Line("log");
  line["level"] = engine::LogLevelName(level);
  line["text"] = text;
  Emit(line);
}

// Calls Write directly, so the text goes into this trace without passing through engine::Log.
void TraceWriter::WriteRunnerError(std::string_view text) { Write(engine::LogLevel::Error, text); }

void TraceWriter::AndroidOut(int id, const std::optional<std::string>& payload) {
  Json line = Line("android");
  line["dir"] = "out";
  line["id"] = id;
  // A missing payload becomes null, which stays distinct from an empty string.
  line["payload"] = payload ? Json(*payload) : Json();
  Emit(line);
}

void TraceWriter::AndroidIn(std::string_view raw) {
  Json line = Line("android");
  line["dir"] = "in";
  line["id"] = MessageId(raw);
  // Stored as a string, not as nested JSON, so a message that doesn't parse is still recorded.
  line["payload"] = raw;
  Emit(line);
}

void TraceWriter::Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) {
  Json line = Line("ad");
  line["request"] = request;
  line["allowed"] = allowed;
  line["rule"] = rule ? Json(*rule) : Json();
  Emit(line);
}

void TraceWriter::WriteScreen(const engine::World& world) {
  // Made as an array up front, so a screen with nothing visible is written as [] and not as null.
  Json visible = Json::array();
  for (auto& element : SceneQuery::VisibleUi(world)) {
    Json entry = Json::object();
    entry["path"] = element.path;
    entry["text"] = element.text ? Json(*element.text) : Json();
    const SceneQuery::ScreenRect& r = element.rect;
    entry["rect"] = Json::array({r.x, r.y, r.width, r.height});
    visible.push_back(std::move(entry));
  }
  Json line = Line("screen");
  line["visible"] = std::move(visible);
  Emit(line);
}

void TraceWriter::WriteQuit() { Emit(Line("quit")); }

void TraceWriter::LoadingWindow(bool shown) {
  Json line = Line("loading");
  line["shown"] = shown;
  Emit(line);
}

// Carries no outcome; status, result and body go into the separate "http" line written by the
// callback from Attach.
void TraceWriter::HttpStart(int64_t id, std::string_view url) {
  Json line = Line("http_start");
  line["id"] = id;
  line["url"] = url;
  Emit(line);
}
