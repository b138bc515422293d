#pragma once
// TraceFanOut: lets the player watch the game's trace events (Android messages in and out, ad
// decisions, loading windows, HTTP starts) while the runner's trace writer keeps getting them.
// engine::Trace has one sink: for its life the fan-out takes that place, forwards every event to
// the sink it replaced and then to its listeners, and puts the replaced sink back when it goes.
// Owned by the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Trace.h"

class TraceFanOut : public engine::TraceSink {
 public:
  explicit TraceFanOut(std::vector<engine::TraceSink*> listeners);
  ~TraceFanOut() override;
  TraceFanOut(const TraceFanOut&) = delete;
  TraceFanOut& operator=(const TraceFanOut&) = delete;

  void AndroidOut(int id, const std::optional<std::string>& payload) override;
  void AndroidIn(std::string_view raw) override;
  void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) override;
  void LoadingWindow(bool shown) override;
  void HttpStart(int64_t id, std::string_view url) override;

 private:
  engine::TraceSink* replaced_;
  std::vector<engine::TraceSink*> listeners_;
};
