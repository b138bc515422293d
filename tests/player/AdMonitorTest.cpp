// The ad monitor's record of ad requests and the rule lines behind withheld ones, and the
// trace fan-out that feeds it next to the runner's trace writer.
#include "PlayerTestSupport.h"
#include "player/AdMonitor.h"
#include "player/TraceFanOut.h"

namespace {

// Feeds ad decisions, log lines and bridge traffic through the global engine::Trace and
// engine::Log, then checks what AdMonitor keeps and where TraceFanOut passes events. RecordingSink
// turns each event into a short string, so one comparison covers content and order. A fan-out
// takes the place of the current sink while it lives, so the order of declaration and scope
// matters in these tests.
class RecordingSink : public engine::TraceSink {
 public:
  void AndroidOut(int id, const std::optional<std::string>&) override { events.push_back("out " + std::to_string(id)); }
  void AndroidIn(std::string_view raw) override { events.push_back("in " + std::string(raw)); }
  void Ad(std::string_view request, bool allowed, std::optional<std::string_view>) override {
    events.push_back("ad " + std::string(request) + (allowed ? " yes" : " no"));
  }
  void HttpStart(int64_t id, std::string_view url) override {
    events.push_back("http " + std::to_string(id) + " " + std::string(url));
  }
  std::vector<std::string> events;
};

TEST(AdMonitor, AWithheldRequestCarriesItsRuleAndTheRulesLatestLogLine) {
  AdMonitor monitor;
  // Declared after monitor, so it is destroyed first and never outlives the listener it points to.
  TraceFanOut fanOut({&monitor});
  engine::Log::Info("Vessa_AD_Frame - NormalDate");
  engine::Log::Info("some other line");
  engine::Trace::Ad("banner", true);
  engine::Log::Info("Vessa_AD_Frame - Time");
  // Two rule lines precede the refusal; the later one, Pos, is the one expected.
  engine::Log::Info("Vessa_AD_Frame - Pos");
  engine::Trace::Ad("native:Other", false, "city");
  engine::Trace::Ad("treasure", false, std::nullopt);

  const auto& entries = monitor.entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entries run from newest to oldest, so the first request sits at index 2.
  EXPECT_EQ(entries[2].request, "banner");
  EXPECT_TRUE(entries[2].allowed);
  EXPECT_TRUE(entries[2].ruleLine.empty()) << "an allowed request shows no rule";
  EXPECT_EQ(entries[1].rule, "city");
  EXPECT_EQ(entries[1].ruleLine, "Vessa_AD_Frame - Pos");
  EXPECT_NE(entries[1].shown.find("Vessa_AD_Frame - Pos"), std::string::npos);
  EXPECT_TRUE(entries[0].ruleLine.empty()) << "a line is not carried over to the next decision";
}

TEST(AdMonitor, KeepsTheNewestRequestsOnlyAndDrawsNothingWhileHidden) {
  AdMonitor monitor;
  // Five requests beyond the limit, so the oldest have to be dropped.
  for (size_t i = 0; i < AdMonitor::kMaxEntries + 5; ++i) monitor.Ad("reward", true, std::nullopt);
  EXPECT_EQ(monitor.entries().size(), AdMonitor::kMaxEntries);
  EXPECT_TRUE(monitor.Layout(1280, 720).empty());
  monitor.SetVisible(true);
  EXPECT_FALSE(monitor.Layout(1280, 720).empty());
}

TEST(TraceFanOut, ForwardsToTheSinkItReplacedAndPutsItBack) {
  RecordingSink writer, listener;
  // Must come before the fan-out is built, which remembers the sink it finds.
  engine::Trace::SetSink(&writer);
  {
    TraceFanOut fanOut({&listener});
    engine::Trace::AndroidOut(205, std::string("v"));
    engine::Trace::AndroidIn("{}");
    engine::Trace::Ad("banner", false, "time");
    engine::Trace::HttpStart(3, "https://a.example/x");
  }
  // The scope has ended, so this reaches writer but no longer listener.
  engine::Trace::Ad("reward", true);
  // writer is a local, so the global pointer to it must not outlast the test.
  engine::Trace::SetSink(nullptr);
  EXPECT_EQ(writer.events, (std::vector<std::string>{"out 205", "in {}", "ad banner no", "http 3 https://a.example/x",
                                                     "ad reward yes"}));
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"out 205", "in {}", "ad banner no", "http 3 https://a.example/x"}));
}

}  // namespace
