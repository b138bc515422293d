#pragma once
// TraceWriter: writes the run's trace, one JSON object a line, to a stream the caller owns. From
// construction it takes every log line (a LogSink) and the game's own trace events (the
// engine::TraceSink); Attach hooks the host's observers (HTTP, scenes, preferences, time scale)
// and stamps each line with the host's frame, game time and unscaled time. Every line reaches the
// file when it is written (a killed run keeps all it wrote, the last frame included); the first
// write error stops the writing and is kept for the runner, which ends the run on it. Lives for
// one run of the runner; Detach before the host goes away, or let the destructor do it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {
class Host;
class World;
}  // namespace engine

class TraceWriter : public engine::LogSink, public engine::TraceSink {
 public:
  explicit TraceWriter(std::ostream& out);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void Attach(engine::Host& host);
  // Unhooks everything (host observers, log sink, trace sink) and flushes the stream.
  void Detach();

  // The runner's own lines.
  void WriteScreen(const engine::World& world);
  void WriteQuit();
  void WriteRunnerError(std::string_view text);  // a "log" line at error level

  // False once a line could not be written; error() says why ("No space left on device").
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // engine::LogSink
  void Write(engine::LogLevel level, std::string_view text) override;
  // engine::TraceSink
  void AndroidOut(int id, const std::optional<std::string>& payload) override;
  void AndroidIn(std::string_view raw) override;
  void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) override;
  void LoadingWindow(bool shown) override;
  void HttpStart(int64_t id, std::string_view url) override;

  // A trace's "body" member holds at most this many bytes of an HTTP body.
  static constexpr size_t kBodyBytes = 200;

 private:
  nlohmann::ordered_json Line(std::string_view type) const;
  void Emit(const nlohmann::ordered_json& line);

  std::ostream& out_;
  engine::Host* host_ = nullptr;
  bool open_ = false;
  std::string error_;
};
