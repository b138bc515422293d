/*
 * Collects ad decisions and lays them out as a panel along the window's right edge. A refusal is
 * explained by joining two streams: Write remembers the latest log line with the rule prefix, and
 * Ad attaches it to the next refusal and then forgets it. This relies on a rule logging before its
 * decision is traced. Layout rebuilds the shapes from the stored entries on each call while the
 * panel is visible.
 */
#include "player/AdMonitor.h"

#include <algorithm>

namespace {
constexpr std::string_view kTitle = "广告检查 (F1)";
constexpr std::string_view kNoRequests = "还没有广告请求";
}  // namespace

AdMonitor::AdMonitor() { engine::Log::AddSink(this); }

// Undoes the constructor's registration, so that the log keeps no pointer to a destroyed monitor.
AdMonitor::~AdMonitor() { engine::Log::RemoveSink(this); }

void AdMonitor::Write(engine::LogLevel, std::string_view text) {
  if (text.starts_with(kRuleLogPrefix)) lastRuleLine_.assign(text.data(), text.size());
}

void AdMonitor::Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) {
  Entry entry;
  entry.request = request;
  entry.allowed = allowed;
  if (!allowed) {
    entry.rule = rule ? std::string(*rule) : std::string("?");
    entry.ruleLine = lastRuleLine_;
  }
  entry.shown = entry.request + (allowed ? "  允许" : "  拦截  规则 " + entry.rule);
  if (!entry.ruleLine.empty()) entry.shown += "  \xE2\x80\x94 " + entry.ruleLine;
  // Cleared after an allowed request too, or an old line would be attached to a later refusal it
  // has nothing to do with.
  lastRuleLine_.clear();
  entries_.push_front(std::move(entry));
  // Each call adds one entry, so dropping one is enough: the 101st pushes out the oldest.
  if (entries_.size() > kMaxEntries) entries_.pop_back();
}

const std::vector<OverlayItem>& AdMonitor::Layout(int width, int height) {
  items_.clear();
  if (!visible_) return items_;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float panelWidth = std::min(w * 0.5f, 640.0f);
  const float x = w - panelWidth;
  const float line = 24;
  items_.push_back(
      {{x, 0, panelWidth, h}, {0.05f, 0.06f, 0.08f, 0.86f}, {}, 16, {1, 1, 1, 1}, engine::TextAlign::Left, 0, false});
  // y is a row's bottom edge and grows upward, so rows go down by subtraction. At height 720 the
  // title sits at 688, the status at 664 and the first entry at 636.
  float y = h - line - 8;
  items_.push_back({{x + 10, y, panelWidth - 20, line},
                    {0, 0, 0, 0},
                    kTitle,
                    18,
                    {1, 0.85f, 0.3f, 1},
                    engine::TextAlign::Left,
                    0,
                    false});
  y -= line;
  items_.push_back({{x + 10, y, panelWidth - 20, line},
                    {0, 0, 0, 0},
                    status_,
                    14,
                    {0.7f, 0.8f, 0.9f, 1},
                    engine::TextAlign::Left,
                    0,
                    false});
  y -= line + 4;
  if (entries_.empty())
    items_.push_back({{x + 10, y, panelWidth - 20, line},
                      {0, 0, 0, 0},
                      kNoRequests,
                      15,
                      {0.8f, 0.8f, 0.8f, 1},
                      engine::TextAlign::Left,
                      0,
                      false});
  for (const Entry& e : entries_) {
    // Rows that would start below the window are left out, though their entries are kept. At
    // height 720, 27 rows fit, the last at y = 12.
    if (y < 0) break;
    engine::Color back = e.allowed ? engine::Color{0.1f, 0.3f, 0.15f, 0.6f} : engine::Color{0.45f, 0.1f, 0.1f, 0.7f};
    items_.push_back(
        {{x + 6, y, panelWidth - 12, line - 2}, back, e.shown, 14, {1, 1, 1, 1}, engine::TextAlign::Left, 0, false});
    y -= line;
  }
  return items_;
}
