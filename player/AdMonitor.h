#pragma once
// AdMonitor: the overlay that F1 shows over the game: every ad request of the run (banner,
// native:Other|Pause|Result, reward, treasure), newest first, with whether it was allowed and,
// when a rule withheld it, the rule and the rule's own log line ("Vessa_AD_Frame ..."), so a
// player sees why no ad shows. A log sink for its life (it keeps the ad framework's rule lines
// logged since the last decision) and a trace listener for the decisions. Owned by the window.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "player/OverlayItem.h"

class AdMonitor : public engine::LogSink, public engine::TraceSink {
 public:
  static constexpr size_t kMaxEntries = 100;
  static constexpr std::string_view kRuleLogPrefix = "Vessa_AD_Frame";

  struct Entry {
    std::string request;
    bool allowed = false;
    std::string rule;      // empty when allowed
    std::string ruleLine;  // the rule's latest log line before the decision; may be empty
    std::string shown;     // the line the overlay draws
  };

  AdMonitor();
  ~AdMonitor() override;
  AdMonitor(const AdMonitor&) = delete;
  AdMonitor& operator=(const AdMonitor&) = delete;

  // engine::LogSink
  void Write(engine::LogLevel level, std::string_view text) override;
  // engine::TraceSink
  void AndroidOut(int, const std::optional<std::string>&) override {}
  void AndroidIn(std::string_view) override {}
  void Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) override;

  bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  const std::deque<Entry>& entries() const { return entries_; }
  // A status line drawn under the title (the window's frame rate).
  void SetStatus(std::string_view status) { status_.assign(status.data(), status.size()); }

  // The overlay's shapes for a window of that size; empty while hidden.
  const std::vector<OverlayItem>& Layout(int width, int height);

 private:
  bool visible_ = false;
  std::deque<Entry> entries_;
  std::string lastRuleLine_;
  std::string status_;
  std::vector<OverlayItem> items_;
};
