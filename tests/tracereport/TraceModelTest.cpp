// Reading a trace: messages paired request to reply, the ad framework's log line kept with its
// decision, loading windows as spans, errors grouped, and lines that are not trace lines counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tracereport/TraceModel.h"
#include "tracereport/TraceOutputs.h"

namespace {

// These tests feed short hand-written traces, one JSON object per line, to the reader and check
// the model it builds. The model tests pass a raw string through this helper, which wraps it in an
// in-memory stream for TraceModel::Read. The last test instead writes real files and goes through
// TraceOutputs::ReadTrace, where failed reads and overlong lines become error texts. The tests
// share no state. Expectations pick messages, exchanges, ads and spans by index, so a line added
// to a trace or moved within it shifts what the checks below it refer to.
TraceModel Model(const std::string& text) {
  std::istringstream in(text);
  return TraceModel::Read(in);
}

TEST(TraceModel, RepliesPairWithTheOldestUnansweredRequestOfTheirId) {
  TraceModel m = Model(
      R"({"frame":1,"time":0,"real":0.1,"type":"android","dir":"out","id":201,"payload":null}
{"frame":1,"time":0,"real":0.1,"type":"android","dir":"out","id":201,"payload":null}
{"frame":2,"time":0,"real":0.6,"type":"android","dir":"in","id":201,"payload":"{\"iMsgId\":201}"}
{"frame":3,"time":0,"real":0.7,"type":"android","dir":"in","id":203,"payload":"{}"}
{"frame":3,"time":0,"real":0.7,"type":"android","dir":"in","id":null,"payload":"not json"}
{"frame":4,"time":0,"real":0.8,"type":"android","dir":"in","id":201,"payload":"{}"}
{"frame":5,"time":0,"real":0.9,"type":"android","dir":"in","id":201,"payload":"{}"}
{"frame":6,"time":0,"real":1.0,"type":"android","dir":"out","id":4294967501,"payload":"x"}
)");
  ASSERT_EQ(m.messages.size(), 8u);
  std::vector<int64_t> pairs;
  for (auto& msg : m.messages) pairs.push_back(msg.pair);
  // A pair is the index of the partner in messages, set on both sides, or -1 for none. Replies 2
  // and 5 take requests 0 and 1 in that order, and the reply at 6 finds none left. Message 3 has
  // an id nobody asked for, 4 has no id, and the request at 7 is never answered.
  EXPECT_EQ(pairs, (std::vector<int64_t>{2, 5, 0, -1, -1, 1, -1, -1}));
  EXPECT_FALSE(m.messages[4].id);
  // 4294967501 is 2^32 + 205, so an id cut to 32 bits would come out as 205.
  EXPECT_EQ(m.messages[7].id, 4294967501);  // ids beyond 32 bits as written
  EXPECT_FALSE(m.messages[0].payload);
}

TEST(TraceModel, HttpRequestsRunFromTheirStartToTheCompletionOfTheSameNumber) {
  TraceModel m = Model(
      R"({"frame":1,"time":0,"real":0.1,"type":"http","url":"https:///old","result":"connection_error","status":0}
{"frame":2,"time":0,"real":0.2,"type":"http_start","id":1,"url":"https://a.example/x"}
{"frame":2,"time":0,"real":0.2,"type":"http_start","id":2,"url":"https://b.example/y"}
{"frame":3,"time":0,"real":0.3,"type":"http_start","id":3,"url":"https://c.example/z"}
{"frame":5,"time":0,"real":0.5,"type":"http","id":2,"url":"https://b.example/y","result":"protocol_error","status":404}
{"frame":6,"time":0,"real":0.6,"type":"http","id":1,"url":"https://a.example/x","result":"success","status":200}
{"frame":7,"time":0,"real":0.7,"type":"http","id":8,"url":"https://d.example/","result":"success","status":204}
{"frame":9,"time":0,"real":0.9,"type":"quit"}
)");
  struct Expected {
    std::optional<int64_t> id;
    std::string host;
    bool started, completed;
    int64_t startFrame, endFrame;
    std::string result;
    int64_t status;
  };
  // Exchanges stand in the order they first appear in the trace, not the order they complete:
  // number 2 ends in frame 5, before number 1 in frame 6, yet it follows number 1 here.
  const std::vector<Expected> expected = {
      {std::nullopt, "", false, true, 1, 1, "connection_error", 0},  // a trace without start lines
      {1, "a.example", true, true, 2, 6, "success", 200},
      {2, "b.example", true, true, 2, 5, "protocol_error", 404},
      {3, "c.example", true, false, 3, 9, "", 0},  // still running at the end
      {8, "d.example", false, true, 7, 7, "success", 204},
  };
  ASSERT_EQ(m.http.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const HttpExchange& h = m.http[i];
    const Expected& e = expected[i];
    // Adds the index to the message of a failed check, which would otherwise not tell which
    // exchange it was about.
    SCOPED_TRACE(i);
    EXPECT_EQ(h.id, e.id);
    EXPECT_EQ(h.host, e.host);
    EXPECT_EQ(h.started, e.started);
    EXPECT_EQ(h.completed, e.completed);
    // An exchange without a start line takes its completion's place as its start, as number 8 does
    // with frame 7 for both. One without a completion ends at the last line of the trace, frame 9
    // for number 3.
    EXPECT_EQ(h.start.frame, e.startFrame);
    EXPECT_EQ(h.at.frame, e.endFrame);
    EXPECT_EQ(h.result, e.result);
    EXPECT_EQ(h.status, e.status);
  }
}

TEST(TraceModel, AnAdKeepsTheFrameworksLogLineOfItsFrame) {
  TraceModel m = Model(
      R"({"frame":4,"time":0,"real":0,"type":"log","level":"info","text":"Vessa_AD_Frame - Time"}
{"frame":5,"time":0,"real":0,"type":"ad","request":"banner","allowed":false,"rule":"Time"}
{"frame":6,"time":0,"real":0,"type":"log","level":"info","text":"Vessa_AD_Frame - Pos"}
{"frame":6,"time":0,"real":0,"type":"log","level":"info","text":"other"}
{"frame":6,"time":0,"real":0,"type":"ad","request":"treasure","allowed":false,"rule":"Pos"}
{"frame":6,"time":0,"real":0,"type":"ad","request":"native:Other","allowed":true,"rule":null}
)");
  ASSERT_EQ(m.ads.size(), 3u);
  // The log line naming the same rule is in frame 4 and the decision in frame 5, so the two are
  // not joined.
  EXPECT_EQ(m.ads[0].log, "");
  // The line "other" stands between this log line and the decision, so taking the nearest line
  // before the ad would give the wrong text.
  EXPECT_EQ(m.ads[1].log, "Vessa_AD_Frame - Pos");
  EXPECT_EQ(m.ads[1].rule, "Pos");
  // This decision is also in frame 6, but an allowed request with a null rule gets no log line.
  EXPECT_EQ(m.ads[2].log, "");
  EXPECT_FALSE(m.ads[2].rule);
}

TEST(TraceModel, ScenesAndLoadingWindowsAreSpans) {
  TraceModel m = Model(
      R"({"frame":1,"time":0.1,"real":0.1,"type":"scene","index":0,"name":"Start"}
{"frame":10,"time":1,"real":1,"type":"loading","shown":true}
{"frame":10,"time":1,"real":1,"type":"loading","shown":true}
{"frame":20,"time":2,"real":2,"type":"scene","index":1,"name":"Menu"}
{"frame":30,"time":3,"real":3,"type":"loading","shown":false}
{"frame":40,"time":4,"real":4,"type":"loading","shown":false}
{"frame":50,"time":5,"real":5,"type":"loading","shown":true}
{"frame":60,"time":6,"real":6.5,"type":"quit"}
)");
  ASSERT_EQ(m.scenes.size(), 2u);
  // A scene ends where the next one starts, and the last one ends at the last line of the trace.
  EXPECT_EQ(m.scenes[0].end.frame, 20);
  EXPECT_EQ(m.scenes[1].end.frame, 60);
  // The second "shown" in frame 10 opens no further window, and the "hidden" in frame 40 finds
  // none open, so seven lines about scenes and loading leave two loading spans.
  ASSERT_EQ(m.loading.size(), 2u);
  EXPECT_EQ(m.loading[0].start.frame, 10);
  EXPECT_EQ(m.loading[0].end.frame, 30);
  EXPECT_TRUE(m.loading[0].closed);
  // Nothing hides the window opened in frame 50. Its span still gets an end, the quit line's 6.5
  // s, and closed tells it apart from a window that was really hidden.
  EXPECT_FALSE(m.loading[1].closed);
  EXPECT_EQ(m.loading[1].end.real, 6.5);
  EXPECT_TRUE(m.quit);
  // Eight lines but seven frames, because the two lines of frame 10 share one.
  EXPECT_EQ(m.frames.size(), 7u);
}

TEST(TraceModel, ErrorsAndWarningsGroupByTextWithTheirFirstFrame) {
  TraceModel m = Model(
      R"({"frame":3,"time":0,"real":0,"type":"log","level":"warning","text":"w"}
{"frame":4,"time":0,"real":0,"type":"log","level":"error","text":"w"}
{"frame":5,"time":0,"real":0,"type":"log","level":"warning","text":"w"}
{"frame":6,"time":0,"real":0,"type":"log","level":"info","text":"i"}
)");
  // Level and text together make the group: the same "w" as a warning and as an error gives two
  // issues, and the info line gives none.
  ASSERT_EQ(m.issues.size(), 2u);
  EXPECT_EQ(m.issues[0].level, "warning");
  EXPECT_EQ(m.issues[0].count, 2);
  EXPECT_EQ(m.issues[0].first.frame, 3);
  EXPECT_EQ(m.issues[1].level, "error");
  // Each warning and error line is kept on its own here, two plus one, while linesByType below
  // counts the info line too.
  EXPECT_EQ(m.occurrences.size(), 3u);
  EXPECT_EQ(m.linesByType.at("log"), 4);
}

TEST(TraceModel, LinesThatAreNotTraceLinesAreCounted) {
  // The length 54 given with the last piece is 43 bytes of JSON, the NUL, nine bytes of text and
  // the newline. Without it the string would end at the NUL and the case would test nothing.
  // Change the number whenever that text changes.
  TraceModel m = Model(
      "\n"
      "{\"frame\":1,\"time\":0,\"real\":0,\"type\":\"quit\"}\n"
      "garbage\n"
      "{\"type\":\"log\"}\n"
      "[1,2]\n"
      "{\"frame\":2,\"time\":0,\"real\":0,\"type\":\"log\",\"text\"\n"
      "{\"frame\":3,\"time\":0,\"real\":0,\"type\":\"http\",\"url\":\"https://a.example:8443/getIp?x\",\"result\":"
      "\"success\",\"status\":200,\"body\":\"\"}\n" +
      // Read up to a NUL byte, this would pass for a line.
      std::string("{\"frame\":4,\"time\":0,\"real\":0,\"type\":\"quit\"}\0 and more\n", 54));
  EXPECT_EQ(m.badLines, 5);
  EXPECT_EQ(m.firstBadLine, 3);
  ASSERT_EQ(m.http.size(), 1u);
  // The port stays part of the host, while the path and query are dropped.
  EXPECT_EQ(m.http[0].host, "a.example:8443");
  EXPECT_EQ(UrlHost("https:///api/?pkg=x"), "");
  EXPECT_EQ(UrlHost("no scheme"), "");
}

// drive-report takes any file it is given: a read that fails is an error, and so is a line far
// longer than any trace writes (/dev/zero is one endless line), before it fills the memory.
TEST(TraceModel, AFileThatIsNotATraceIsAnErrorNotAnEmptyModel) {
  const std::filesystem::path dir = ::testing::TempDir() + "/trace-read";
  std::filesystem::create_directories(dir / "folder");
  {
    // The inner block closes the stream, so all bytes are on disk before ReadTrace opens the file.
    std::ofstream out(dir / "long.jsonl", std::ios::binary);
    out << "{\"frame\":1,\"time\":0,\"real\":0,\"type\":\"quit\"}\n"
        << std::string(TraceOutputs::kMaxLineBytes + 1, ' ');
  }
  std::string error;
  // On Linux a folder can be opened for reading and only the read fails, so checking the open
  // alone would let it pass as an empty trace.
  EXPECT_FALSE(TraceOutputs::ReadTrace(dir / "folder", error));
  EXPECT_EQ(error, "cannot read the trace " + (dir / "folder").string() + " (Is a directory)");
  EXPECT_FALSE(TraceOutputs::ReadTrace(dir / "long.jsonl", error));
  EXPECT_EQ(error, "the trace " + (dir / "long.jsonl").string() +
                       " has a line longer than 16 MiB (line 2); it is not a trace");
  EXPECT_FALSE(TraceOutputs::ReadTrace("/dev/zero", error));
  std::filesystem::remove_all(dir);
}

}  // namespace
