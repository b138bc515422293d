// Trace lines: each one JSON object with frame, time, real and type first, then its own members.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "runner/TraceWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// Each test causes one event through the host or the static engine calls, then parses what the
// attached writer put into the string stream. No file or device is involved.
class TraceWriterTest : public ::testing::Test {
 protected:
  TraceWriterTest() { trace.Attach(host); }

  std::vector<Json> Lines() const {
    std::vector<Json> out;
    std::istringstream in(text.str());
    // Every line is parsed on its own, and a parse error throws. A record that spilled over two
    // lines or was cut short therefore fails whichever test reads it.
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  Json Last() const {
    auto lines = Lines();
    // With nothing written, this gives a null value instead of reading the back of an empty
    // vector, so a missing line shows up as a failed comparison.
    return lines.empty() ? Json() : lines.back();
  }
  // The members after the four common ones.
  static Json Members(const Json& line) {
    Json out = line;
    // Erasing a key that is absent does nothing, so this helper does not prove that the common
    // members are there. The first test checks them by name and order.
    for (auto* key : {"frame", "time", "real", "type"}) out.erase(key);
    return out;
  }

  // Declaration order matters: the stream must exist before the writer built on it. Destruction
  // runs backwards, so the writer goes first, while the host and the stream are still alive.
  std::ostringstream text;
  engine::Host host;
  TraceWriter trace{text};
};

TEST_F(TraceWriterTest, EveryLineStartsWithFrameTimesAndType) {
  // Scaled and real time must differ for the test to tell them apart. Three frames of 1/60 s give
  // 0.05 s real, and half of that, 0.025 s, scaled.
  host.clock.SetTimeScale(0.5f);
  host.RunFrames(3);
  engine::Log::Info("hello");
  Json line = Last();
  std::vector<std::string> keys;
  // The ordered JSON type keeps members as they were written. The default type would sort them by
  // name, and the order could not be checked.
  for (auto& [key, value] : line.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "real", "type", "level", "text"}));
  EXPECT_EQ(line["frame"], 3);
  EXPECT_NEAR(line["time"].get<double>(), 0.025, 1e-9);
  EXPECT_NEAR(line["real"].get<double>(), 0.05, 1e-9);
  EXPECT_EQ(line["type"], "log");
}

TEST_F(TraceWriterTest, EventsBecomeTheirLines) {
  struct Case {
    std::function<void()> act;
    const char* type;
    // The members are compared as parsed JSON, so spacing in these strings is free. The large id
    // is 2^32 + 205: cut to 32 bits it would come out as 205, so this case holds the writer to a
    // wider integer. Text that is not JSON keeps its payload but has a null id.
    const char* members;
  } cases[] = {
      {[] { engine::Log::Warning("低电量"); }, "log", R"({"level": "warning", "text": "低电量"})"},
      {[] { engine::Log::Error("x"); }, "log", R"({"level": "error", "text": "x"})"},
      {[] { engine::Trace::AndroidOut(205, std::string("video-1")); }, "android",
       R"({"dir": "out", "id": 205, "payload": "video-1"})"},
      {[] { engine::Trace::AndroidOut(101, std::nullopt); }, "android",
       R"({"dir": "out", "id": 101, "payload": null})"},
      {[] { engine::Trace::AndroidIn(R"({"iMsgId":205,"iPararm1":1})"); }, "android",
       R"({"dir": "in", "id": 205, "payload": "{\"iMsgId\":205,\"iPararm1\":1}"})"},
      {[] { engine::Trace::AndroidIn("not json"); }, "android", R"({"dir": "in", "id": null, "payload": "not json"})"},
      // Traced as the Android side wrote it; the bridge decides what such an id means.
      {[] { engine::Trace::AndroidIn(R"({"iMsgId":4294967501})"); }, "android",
       R"({"dir": "in", "id": 4294967501, "payload": "{\"iMsgId\":4294967501}"})"},
      {[] { engine::Trace::Ad("native:Other", false, "city"); }, "ad",
       R"({"request": "native:Other", "allowed": false, "rule": "city"})"},
      {[] { engine::Trace::Ad("reward", true); }, "ad", R"({"request": "reward", "allowed": true, "rule": null})"},
      {[this] { host.prefs->SetInt("CurrentCoinNum", 1000); }, "pref",
       R"({"op": "set", "key": "CurrentCoinNum", "value": "1000"})"},
      {[this] { host.prefs->SetString("user_uuid", "ab-12"); }, "pref",
       R"({"op": "set", "key": "user_uuid", "value": "ab-12"})"},
      {[this] { host.prefs->DeleteAll(); }, "pref", R"({"op": "delete_all", "key": null, "value": null})"},
      {[this] { host.prefs->Flush(); }, "pref", R"({"op": "flush", "key": null, "value": null, "saved": true})"},
      {[this] { host.clock.SetTimeScale(0.01f); }, "timescale", R"({"value": 0.01})"},
      {[] { engine::Trace::HttpStart(7, "https://a.example/getIp?x=1"); }, "http_start",
       R"({"id": 7, "url": "https://a.example/getIp?x=1"})"},
  };
  for (auto& c : cases) {
    // Only the newest line is read after each act, so the traced event must be the last thing the
    // act causes.
    c.act();
    Json line = Last();
    EXPECT_EQ(line["type"], c.type) << c.members;
    EXPECT_EQ(Members(line), Json::parse(c.members));
  }
}

TEST_F(TraceWriterTest, SceneLineWhenASceneHasLoaded) {
  host.world.RegisterScene(1, "Menu", [](engine::World&) {});
  host.world.LoadSceneAsync(1);
  // The load is only requested above. The scene line is looked for after a frame has carried it
  // out.
  host.Frame(1 / 60.0);
  Json line = Last();
  EXPECT_EQ(line["type"], "scene");
  EXPECT_EQ(Members(line), Json::parse(R"({"index": 1, "name": "Menu"})"));
}

TEST_F(TraceWriterTest, HttpLineKeepsTheFirst200BytesWithoutSplittingACharacter) {
  engine::HttpRequest request;
  request.url = "https://127.0.0.1:8443/getIp";
  request.result = engine::HttpResult::ProtocolError;
  request.status = 404;
  // Each of the two characters takes three bytes in UTF-8, so the body has 205 bytes. A cut at 200
  // would keep one byte of the first character, so the text must end at 199.
  request.body = std::string(199, 'a') + "中文";  // the 200-byte cut falls inside "中"
  request.id = 12;
  // Calling the completion callback directly stands in for a finished transfer, so no connection
  // is opened.
  host.http.onComplete(request);
  Json line = Last();
  EXPECT_EQ(line["type"], "http");
  EXPECT_EQ(line["id"], 12);
  EXPECT_EQ(line["url"], request.url);
  EXPECT_EQ(line["result"], "protocol_error");
  EXPECT_EQ(line["status"], 404);
  EXPECT_EQ(line["body"], std::string(199, 'a'));

  request.body = "ok";
  request.result = engine::HttpResult::Success;
  host.http.onComplete(request);
  EXPECT_EQ(Last()["body"], "ok");
  EXPECT_EQ(Last()["result"], "success");
}

TEST_F(TraceWriterTest, InvalidUtf8InALogLineIsReplacedNotThrown) {
  // The bytes FF and FE never occur in UTF-8, and each one becomes its own replacement character,
  // EF BF BD. The space after the second escape also ends it: a letter b there would be read as
  // another hex digit.
  engine::Log::Info("bad \xff\xfe byte");
  EXPECT_EQ(Last()["text"], "bad \xEF\xBF\xBD\xEF\xBF\xBD byte");
}

TEST_F(TraceWriterTest, ScreenListsActiveVisibleUiInHierarchyOrder) {
  auto ui = [&](const char* name, engine::Object* parent, const char* label) {
    engine::Object* o = host.world.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>();
    // Without a label there is no Text component, and the trace line then carries a null text.
    if (label) o->AddComponent<engine::Text>()->SetText(label);
    return o;
  };
  engine::Object* canvas = ui("Canvas", nullptr, nullptr);
  // Anchored 10 across and 20 down from its parent's top-left corner (the parent, 100 x 100 in
  // the middle of the 1280 x 720 screen, has its own there at 590, 310): the trace counts
  // screen pixels from the top-left, down.
  engine::Object* title = ui("Title", canvas, "开始");
  auto* rect = title->GetComponent<engine::RectTransform>();
  // Equal anchors make the size fixed instead of stretching with the parent. Offsets count
  // upwards, so -20 means 20 down: 590 + 10 = 600 and 310 + 20 = 330 in the expected line.
  rect->anchorMin = rect->anchorMax = {0, 1};
  rect->pivot = {0, 1};
  rect->anchoredPosition = {10, -20};
  rect->SetSize(200, 50);
  // This object, the hidden one and the one without a RectTransform each miss one condition for
  // being listed, and none of them may appear below.
  ui("Off", canvas, "x")->SetActive(false);
  ui("Secret", canvas, "y")->hidden = true;
  host.world.CreateObject("NotUi", canvas);
  // The inner call runs first, so the panel exists before its label. Both keep the default
  // rectangle, centred on the parent, and so share the canvas's numbers.
  ui("Label", ui("Panel", canvas, nullptr), "z");
  engine::Object* persistent = ui("Loading", nullptr, "loading");
  // A persistent object is still listed, after the canvas and its children.
  host.world.MarkPersistent(persistent);

  trace.WriteScreen(host.world);
  Json line = Last();
  EXPECT_EQ(line["type"], "screen");
  EXPECT_EQ(Members(line), Json::parse(R"({"visible": [
      {"path": "Canvas", "text": null, "rect": [590, 310, 100, 100]},
      {"path": "Canvas/Title", "text": "开始", "rect": [600, 330, 200, 50]},
      {"path": "Canvas/Panel", "text": null, "rect": [590, 310, 100, 100]},
      {"path": "Canvas/Panel/Label", "text": "z", "rect": [590, 310, 100, 100]},
      {"path": "Loading", "text": "loading", "rect": [590, 310, 100, 100]}]})"));
}

TEST_F(TraceWriterTest, QuitLineAndNothingAfterDetach) {
  trace.WriteQuit();
  EXPECT_EQ(Members(Last()), Json::object());
  EXPECT_EQ(Last()["type"], "quit");
  // Counted after the quit line, so any line written once the writer is detached would raise the
  // number.
  size_t count = Lines().size();
  trace.Detach();
  engine::Log::Info("after");
  engine::Trace::Ad("banner", true);
  host.prefs->SetInt("k", 1);
  host.clock.SetTimeScale(1);
  EXPECT_EQ(Lines().size(), count);
}

}  // namespace
