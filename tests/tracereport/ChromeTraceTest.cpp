// The Trace Event file: the full round's, and traces with the awkward cases, hold to the
// format's rules; and the rule check itself catches each kind of broken file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tracereport/ChromeTrace.h"
#include "tracereport/FullRound.h"
#include "tracereport/TraceEventRules.h"

namespace {

using Json = nlohmann::json;

// Parses the written text back instead of looking at the model, so output that is not valid JSON
// throws here and fails the calling test.
Json Convert(const TraceModel& model) {
  std::ostringstream out;
  ChromeTrace::Write(model, out);
  return Json::parse(out.str());
}

// Ends each line with a newline and gives an empty string for no lines. It serves both as failure
// text and as the text searched for an expected violation.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + '\n';
  return out;
}

// Picks events by phase and category; an empty cat accepts any category. The phase is compared
// first, so cat is read only from events of the wanted phase. Lookup on a const Json needs the key
// to exist, so those events must carry a category whenever one is asked for.
std::vector<Json> Events(const Json& file, const std::string& ph, const std::string& cat) {
  std::vector<Json> out;
  for (const Json& e : file["traceEvents"])
    if (e["ph"] == ph && (cat.empty() || e["cat"] == cat)) out.push_back(e);
  return out;
}

// Compares the converted file with counts taken straight from the trace lines, so an event lost or
// doubled on the way through the model shows up as a difference.
TEST(ChromeTrace, TheFullRoundHoldsToTheFormat) {
  const FullRound& round = RunFullRound();
  ASSERT_EQ(round.exitCode, 0);
  std::ifstream in(round.trace);
  TraceModel model = TraceModel::Read(in);
  Json file = Convert(model);
  auto violations = TraceEventViolations(file);
  EXPECT_TRUE(violations.empty()) << Joined(violations);

  // A second reading of the same file, independent of the TraceModel above; the expected counts
  // come from here.
  auto lines = TraceLines(round.trace);
  auto count = [&](const char* type) {
    // count_if returns a signed number, hence the casts to size_t where it is compared with a
    // container's size.
    return std::count_if(lines.begin(), lines.end(), [&](const Json& l) { return l["type"] == type; });
  };
  EXPECT_EQ(Events(file, "X", "scene").size(), static_cast<size_t>(count("scene")));
  EXPECT_EQ(Events(file, "X", "loading").size(), 2u);
  EXPECT_EQ(Events(file, "X", "frame").size(), model.frames.size());
  // 201, 202 and the video's 205 are answered; each answer is a flow from its request.
  EXPECT_EQ(Events(file, "s", "android").size(), 3u);
  EXPECT_EQ(Events(file, "f", "android").size(), 3u);
  // Every request the round started is a flow from its start to its completion.
  ASSERT_GT(count("http_start"), 0);
  // A flow needs both ends, so this also fails if a request never completed: 7 starts with 6
  // completions would give 6 flows against 7 expected. The assertion above keeps it from passing
  // on 0 equal to 0.
  EXPECT_EQ(Events(file, "s", "http").size(), static_cast<size_t>(count("http_start")));
  EXPECT_EQ(Events(file, "f", "http").size(), static_cast<size_t>(count("http")));
  // Start and completion lines each get a slice of their own, so 7 requests that all complete make
  // 14 slices but 7 flows.
  EXPECT_EQ(Events(file, "X", "http").size(), static_cast<size_t>(count("http_start") + count("http")));
  auto ads = Events(file, "i", "ad");
  EXPECT_EQ(ads.size(), static_cast<size_t>(count("ad")));
  // The event itself is printed on failure, since the loop gives no other hint which one lacks its
  // rule.
  for (const Json& ad : ads) EXPECT_TRUE(ad["args"].contains("rule")) << ad;
  EXPECT_EQ(Events(file, "C", "timescale").size(), static_cast<size_t>(count("timescale")));
}

// Feeds small handwritten traces through the same conversion; whatever order or gaps the lines
// have, the result must still satisfy the format's rules.
TEST(ChromeTrace, AwkwardTracesHoldToTheFormat) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    // In the overlapping case 4 starts and 3 completions make 7. In the older trace 3 completions
    // and 3 starts make 6, the start with a text id and a numeric url included. Cases that leave
    // this at 0 also assert that no http slice appears.
    size_t httpSlices = 0;  // a slice per start line and per completion line
    // The overlapping case expects 3 because request 2 never completes. The older trace expects 1:
    // two starts share id 1 but a single completion carries it, and the completions with no id or
    // with id 9 have no start to pair with.
    size_t httpFlows = 0;   // a flow per request whose start and completion are both there
  } cases[] = {
      {"empty", {}},
      {"many messages in one frame, answered in one frame",
       {R"({"frame":1,"time":0.01,"real":0.01,"type":"android","dir":"out","id":201,"payload":null})",
        R"({"frame":1,"time":0.01,"real":0.01,"type":"android","dir":"out","id":202,"payload":null})",
        R"({"frame":1,"time":0.01,"real":0.01,"type":"android","dir":"out","id":201,"payload":null})",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"android","dir":"in","id":202,"payload":"{}"})",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"android","dir":"in","id":201,"payload":"{}"})",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"android","dir":"in","id":201,"payload":"{}"})"}},
      {"answers without requests, requests without answers, no id",
       {R"({"frame":1,"time":0,"real":0,"type":"android","dir":"in","id":205,"payload":"{}"})",
        R"({"frame":1,"time":0,"real":0,"type":"android","dir":"in","id":null,"payload":"junk"})",
        R"({"frame":3,"time":0.05,"real":0.05,"type":"android","dir":"out","id":203,"payload":"BannerId"})"}},
      {"a loading window still up and a scene at the end, a paused clock",
       {R"({"frame":1,"time":0.016,"real":0.016,"type":"scene","index":0,"name":"Start"})",
        R"({"frame":5,"time":0.08,"real":0.08,"type":"timescale","value":0.01})",
        R"({"frame":9,"time":0.0804,"real":0.15,"type":"loading","shown":true})",
        R"({"frame":9,"time":0.0804,"real":0.15,"type":"scene","index":2,"name":"Game"})"}},
      {"requests that overlap, one completing in the frame it started, one never completing",
       {R"({"frame":1,"time":0.01,"real":0.01,"type":"http_start","id":1,"url":"https://a.example/x"})",
        R"({"frame":1,"time":0.01,"real":0.01,"type":"http_start","id":2,"url":"https://b.example/y"})",
        R"({"frame":1,"time":0.01,"real":0.01,"type":"http_start","id":3,"url":"https:///z"})",
        R"({"frame":1,"time":0.01,"real":0.01,"type":"http","id":3,"url":"https:///z",)"
        R"("result":"connection_error","status":0,"body":""})",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"http_start","id":4,"url":"http://c.example/"})",
        R"({"frame":4,"time":0.06,"real":0.06,"type":"http","id":1,"url":"https://a.example/x",)"
        R"("result":"success","status":200,"body":"ok"})",
        R"({"frame":9,"time":0.15,"real":0.15,"type":"http","id":4,"url":"http://c.example/",)"
        R"("result":"protocol_error","status":503,"body":""})"},
       7,
       3},
      {"an older trace: completions without starts or ids, and a start number used twice",
       {R"({"frame":1,"time":0.01,"real":0.01,"type":"http","url":"https:///a","result":"connection_error",)"
        R"("status":0,"body":""})",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"http","id":9,"url":"https://a.example/",)"
        R"("result":"success","status":200,"body":""})",
        R"({"frame":3,"time":0.05,"real":0.05,"type":"http_start","id":1,"url":"https://a.example/"})",
        R"({"frame":3,"time":0.05,"real":0.05,"type":"http_start","id":1,"url":"https://b.example/"})",
        R"({"frame":5,"time":0.08,"real":0.08,"type":"http","id":1,"url":"https://b.example/",)"
        R"("result":"success","status":200,"body":""})",
        R"({"frame":5,"time":0.08,"real":0.08,"type":"http_start","id":"x","url":7})"},
       6,
       1},
      {"unreadable lines among good ones",
       {"not json",
        R"({"frame":2,"time":0.03,"real":0.03,"type":"ad","request":"banner","allowed":false,"rule":"Time"})",
        "{\"frame\":3"}},
  };
  for (const Case& c : cases) {
    TraceModel model;
    // Lines go in singly, as raw text, and some are not JSON at all. Add has to take those without
    // throwing, or the test would end before the remaining cases are tried.
    for (const char* line : c.lines) model.Add(line);
    // Called once, after the last line and before the conversion. Each case has its own model, so
    // a request in one cannot pair with an answer in another.
    model.Finish();
    Json file = Convert(model);
    auto violations = TraceEventViolations(file);
    // An EXPECT, not an ASSERT, so one failing case does not hide the results of those after it;
    // the name tells which one failed.
    EXPECT_TRUE(violations.empty()) << c.name << ":\n" << Joined(violations);
    EXPECT_EQ(Events(file, "X", "http").size(), c.httpSlices) << c.name;
    EXPECT_EQ(Events(file, "s", "http").size(), c.httpFlows) << c.name;
    // Starts and ends of flows are counted separately against the same number, so a flow with one
    // end missing is caught here as well as by the rule check.
    EXPECT_EQ(Events(file, "f", "http").size(), c.httpFlows) << c.name;
  }
}

// Guards the tests above: they pass when no violations are found, which proves little unless the
// check really reports broken files.
TEST(ChromeTrace, TheRuleCheckCatchesBrokenFiles) {
  // Covers 0 to 10 on thread 1. The overlap case adds a slice from 5 to 15, which is neither
  // nested in this one nor clear of it. The flow cases that include it place their events at 1, 2
  // and 9, inside the slice, so that they have something to bind to; the "bound to no slice" case
  // leaves it out.
  const char* slice = R"({"name":"a","cat":"c","ph":"X","ts":0,"dur":10,"pid":1,"tid":1})";
  struct Case {
    // Comma-separated event objects without the enclosing array, which the loop adds. A
    // std::string because some cases are joined from the shared slice and further events.
    std::string events;
    const char* expected;  // part of the violation
  } cases[] = {
      {R"({"name":"a","ts":0,"pid":1,"tid":1})", "no known phase"},
      {R"({"name":"a","ph":"i","pid":1,"tid":1})", "no timestamp"},
      {R"({"name":"a","ph":"i","ts":0,"tid":1})", "no pid"},
      {R"({"name":"a","ph":"X","ts":0,"pid":1,"tid":1})", "without a duration"},
      {R"({"name":"a","ph":"B","ts":0,"pid":1,"tid":1})", "never ends"},
      {R"({"ph":"E","ts":0,"pid":1,"tid":1})", "end without a begin"},
      {std::string(slice) + R"(,{"name":"b","ph":"X","ts":5,"dur":10,"pid":1,"tid":1})", "overlap"},
      {std::string(slice) + R"(,{"name":"m","cat":"c","ph":"s","id":1,"ts":1,"pid":1,"tid":1})", "1 starts and 0 ends"},
      {std::string(slice) + R"(,{"name":"m","cat":"c","ph":"s","id":1,"ts":9,"pid":1,"tid":1},)" +
           R"({"name":"m","cat":"c","ph":"f","bp":"e","id":1,"ts":2,"pid":1,"tid":1})",
       "ends before it starts"},
      {R"({"name":"m","cat":"c","ph":"s","id":1,"ts":1,"pid":1,"tid":1},)"
       R"({"name":"m","cat":"c","ph":"f","bp":"e","id":1,"ts":2,"pid":1,"tid":1})",
       "bound to no slice"},
      {R"({"name":"n","ph":"C","ts":0,"pid":1,"tid":1,"args":{"value":"high"}})", "counter without numeric args"},
  };
  for (const Case& c : cases) {
    // The assembled text must parse, so what is broken is a rule of the trace format and not the
    // JSON syntax.
    auto violations = TraceEventViolations(Json::parse("{\"traceEvents\":[" + c.events + "]}"));
    // Searches all violations for the fragment, so further ones may be reported beside it.
    // Rewording a message in the rule check means changing the fragment here too.
    EXPECT_NE(Joined(violations).find(c.expected), std::string::npos) << c.events << "\ngave:\n" << Joined(violations);
  }
}

}  // namespace
