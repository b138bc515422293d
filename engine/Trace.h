#pragma once
// Trace: events of the game that the headless runner writes as trace lines, beyond those the
// engine observes itself (logs, HTTP completions, scenes, preferences, time scale). A sink is
// installed by the runner; without one these calls do nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void AndroidOut(int id, const std::optional<std::string>& payload) = 0;
  virtual void AndroidIn(std::string_view raw) = 0;
  // request: "banner", "native:Other", "native:Pause", "native:Result", "reward", "treasure".
  virtual void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) = 0;
  // The scene switch's loading window came up (true) or went away (false). Most sinks ignore it.
  virtual void LoadingWindow(bool shown) {}
  // The HTTP client started its request number `id` (its completion carries the same number).
  virtual void HttpStart(int64_t id, std::string_view url) {}
};

class Trace {
 public:
  static void SetSink(TraceSink* sink) { sink_ = sink; }
  static TraceSink* sink() { return sink_; }
  static void AndroidOut(int id, const std::optional<std::string>& payload) {
    if (sink_) sink_->AndroidOut(id, payload);
  }
  static void AndroidIn(std::string_view raw) {
    if (sink_) sink_->AndroidIn(raw);
  }
  static void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule = std::nullopt) {
    if (sink_) sink_->Ad(request, allowed, rule);
  }

  static void LoadingWindow(bool shown) {
    if (sink_) sink_->LoadingWindow(shown);
  }
  static void HttpStart(int64_t id, std::string_view url) {
    if (sink_) sink_->HttpStart(id, url);
  }

 private:
  static inline TraceSink* sink_ = nullptr;
};

}  // namespace engine
