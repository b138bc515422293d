// The Android message bridge: receiver object, outbound messages, the receive entry and the
// per-frame drain that routes replies by id range.
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/ParseJson.h"

using namespace platform_test;

namespace {

// The code goes in as raw JSON text, so a caller can pass "1" for a number, "\"1\"" for a string,
// or null. The id is a long long so that it can lie outside 32 bits.
std::string Reply(long long id, const std::string& code = "1") {
  return "{\"iMsgId\":" + std::to_string(id) + ",\"iPararm1\":" + code + "}";
}

class Bridge : public BridgeTest {};

// Passes false to the base fixture, which leaves the host without an Android side; the bridge and
// its receiver are still there.
class BridgeWithoutAndroidSide : public BridgeTest {
 protected:
  BridgeWithoutAndroidSide() : BridgeTest(false) {}
};

TEST_F(Bridge, InitCreatesOneHiddenPersistentReceiverThatSurvivesSceneLoads) {
  host.world.RegisterScene(1, "Menu", [](engine::World& w) { w.CreateObject("MenuRoot"); });
  engine::Object* receiver = host.world.FindObject("PlatformReceiverObject");
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(bridge->m_PlatformObject.get(), receiver);
  EXPECT_TRUE(receiver->hidden);
  EXPECT_TRUE(receiver->dontSave);
  EXPECT_TRUE(receiver->persistent());
  EXPECT_EQ(receiver->parent(), nullptr);
  ASSERT_EQ(receiver->components().size(), 1u);
  EXPECT_EQ(receiver->GetComponent<CommonSDKHelper>(), helper());
  EXPECT_EQ(log.Count("Platform Init com.pyrrel.minigame.MessageMaster"), 1);
  EXPECT_EQ(log.lines.back().level, engine::LogLevel::Info);

  // MenuRoot's scene takes the place of the current one. The receiver must come through as the
  // same object, since replies queue on it.
  host.world.LoadSceneAsync(1);
  Frame();
  EXPECT_EQ(host.world.FindObject("PlatformReceiverObject"), receiver);
}

TEST_F(Bridge, SecondInitKeepsTheReceiverAndItsQueue) {
  AddVendors();
  Codes video;
  GameEntry::OPPOSDK->OPPOADVideoPlay("v", video.callback());
  engine::Object* receiver = bridge->m_PlatformObject.get();
  // Two replies wait in the queue while Init runs again. If Init made a new receiver they would be
  // lost, and the codes 1 and 0 would not arrive below.
  Receive(Reply(105, "1"));
  Receive(Reply(105, "0"));

  bridge->Init();

  EXPECT_EQ(bridge->m_PlatformObject.get(), receiver);
  EXPECT_EQ(helper()->msgQueue.size(), 2u);
  EXPECT_EQ(log.Count("Platform Init com.pyrrel.minigame.MessageMaster"), 2);
  Frame();
  EXPECT_EQ(video.got, (std::vector<int>{1, 0}));
}

TEST_F(Bridge, RepliesReceivedBetweenFramesAreAllHandledInTheNextFrameOldestFirst) {
  AddVendors();
  std::vector<std::string> order;
  auto note = [&order](std::string what) {
    // The list is captured by reference and the name by copy, because the name is a parameter that
    // is gone by the time the callback runs.
    return [&order, what](int code) { order.push_back(what + std::to_string(code)); };
  };
  GameEntry::OPPOSDK->OPPOADInit(std::nullopt, note("init"));
  GameEntry::OPPOSDK->OPPOADVideoPlay("v", note("video"));
  GameEntry::VIVOSDK->VIVOGameCenterInit(std::nullopt, note("centre"));

  // The arrival order (video, centre, init) differs from the order in which the callbacks were set
  // and from the order of the ids. Only a single queue across the vendors, drained from the front,
  // gives the expected list.
  Receive(Reply(105, "7"));
  Receive(Reply(202, "8"));
  Receive(Reply(101, "9"));
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(helper()->msgQueue.size(), 3u);

  Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"video7", "centre8", "init9"}));
  EXPECT_TRUE(helper()->msgQueue.empty());
}

TEST_F(Bridge, RoutesEachIdRangeToItsVendorWithTheEventIdAndDropsTheRestSilently) {
  AddVendors();
  Codes oppo, vivo, huawei, ohayoo, xiaomi;
  GameEntry::OPPOSDK->OPPOADVideoPlay("", oppo.callback());
  GameEntry::VIVOSDK->VIVOADVideoPlay("", vivo.callback());
  GameEntry::HUAWEISDK->HUAWEIADVideoPlay("", huawei.callback());
  GameEntry::OhayooSDK->OhayooADVideoPlay("", ohayoo.callback());
  GameEntry::XiaoMiSDK->XiaoMiADVideoPlay("", xiaomi.callback());
  // The hundreds pick the vendor and the rest is its event id: 205 is VIVO with event 5. Below
  // 100, negative, and from 600 up there is nobody to reach, so no callback runs and nothing is
  // logged.
  const std::vector<std::pair<long long, Codes*>> cases = {
      {105, &oppo}, {205, &vivo},  {305, &huawei},  {405, &ohayoo}, {505, &xiaomi},     {605, nullptr},
      {5, nullptr}, {-2, nullptr}, {-105, nullptr}, {705, nullptr}, {INT_MAX, nullptr},
  };
  for (auto& [id, reached] : cases) {
    SCOPED_TRACE(id);
    // Cleared for each id, so a code that reached the wrong vendor shows up in the case that
    // caused it.
    for (Codes* c : {&oppo, &vivo, &huawei, &ohayoo, &xiaomi}) c->got.clear();
    log.Clear();
    Receive(Reply(id, "1"));
    Frame();
    for (Codes* c : {&oppo, &vivo, &huawei, &ohayoo, &xiaomi})
      EXPECT_EQ(c->got, c == reached ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST_F(Bridge, EventIdOutsideTheVendorsTableIsRejectedByTheVendor) {
  AddVendors();
  log.Clear();
  // 150 lies in OPPO's range, so the routing hands over event 50. It is the vendor that finds no
  // such event and logs the error, unlike an id outside the ranges, which is dropped without a
  // line.
  Receive(Reply(150));
  Frame();
  ExpectOnlyLine(log, engine::LogLevel::Error, "PlatformMessage.PLATFORM_OPPO No EventId:50");
}

TEST_F(Bridge, RangeWithoutAPublishedVendorIsDropped) {
  AddVendors();
  Codes vivo;
  GameEntry::VIVOSDK->VIVOADVideoPlay("", vivo.callback());
  // With the pointer empty, 105 has nobody to go to. It must not stop the drain: 205, queued
  // behind it, is still handled in the same frame.
  GameEntry::OPPOSDK = nullptr;
  log.Clear();
  Receive(Reply(105));
  Receive(Reply(205));
  Frame();
  EXPECT_EQ(vivo.got, std::vector<int>{1});
  EXPECT_TRUE(log.lines.empty());
}

// Ids that are not 32-bit integers are dropped at the drain, silently; a truncating read would
// turn several of these into 205.
TEST_F(Bridge, RepliesWithoutAnIntegerIdAreDroppedWithoutALog) {
  AddVendors();
  Codes video;
  GameEntry::VIVOSDK->VIVOADVideoPlay("", video.callback());
  // The three large numbers are 2^32 + 205, -2^32 + 205 and 2^64 + 205, so keeping only their low
  // 32 bits would give 205. The first three rows write 205 as a string, a fraction and an
  // exponent, none of which counts as an integer.
  const std::vector<std::string> texts = {
      R"({"iMsgId":"205","iPararm1":1})",
      R"({"iMsgId":205.0,"iPararm1":1})",
      R"({"iMsgId":2.05e2,"iPararm1":1})",
      R"({"iMsgId":4294967501,"iPararm1":1})",
      R"({"iMsgId":-4294967091,"iPararm1":1})",
      R"({"iMsgId":18446744073709551821,"iPararm1":1})",
      R"({"iMsgId":null,"iPararm1":1})",
      R"({"iMsgId":true,"iPararm1":1})",
      R"({"iMsgId":[205],"iPararm1":1})",
      R"({"iPararm1":1})",
      R"([205, 1])",
      R"(205)",
      R"("205")",
      R"(null)",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    log.Clear();
    Receive(text);
    // These texts are all valid JSON, so the receive entry queues them. The id is judged only when
    // the frame drains the queue.
    EXPECT_EQ(helper()->msgQueue.size(), 1u);
    Frame();
    EXPECT_TRUE(helper()->msgQueue.empty());
    EXPECT_TRUE(log.lines.empty());
  }
  EXPECT_TRUE(video.got.empty());
}

TEST_F(Bridge, ReceiveEntryTakesAnyTextWithoutCrashing) {
  AddVendors();
  Codes video;
  GameEntry::VIVOSDK->VIVOADVideoPlay("", video.callback());
  // The brackets balance, so these texts are well-formed and are turned away for their depth
  // alone. A reader that called itself once per level could run out of stack here.
  const std::string deepArrays = std::string(400000, '[') + std::string(400000, ']');
  const std::string deepObjects = [] {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "{\"a\":";
    return s + "1" + std::string(100000, '}');
  }();
  // The padding alone is as long as the limit, so the whole text is over it. The id and code in it
  // are valid and must still not reach the callback.
  const std::string huge =
      R"({"iMsgId":205,"iPararm1":1,"pad":")" + std::string(CommonSDKHelper::kMaxMessageBytes, 'x') + "\"}";
  struct Case {
    std::string name;
    std::string text;
    bool queued;
    std::string warning;  // part of the warning line, empty for none
  };
  const std::vector<Case> cases = {
      {"empty", "", false, "not JSON"},
      {"not JSON", "hello", false, "not JSON"},
      {"truncated", R"({"iMsgId":205,)", false, "not JSON"},
      {"two values", R"({"iMsgId":205} {"iMsgId":205})", false, "not JSON"},
      {"invalid UTF-8 in a string", "{\"iMsgId\":205,\"iPararm1\":1,\"s\":\"\xff\xfe\"}", false, "not JSON"},
      {"invalid UTF-8 outside strings", "\xc3\x28", false, "not JSON"},
      {"unclosed nesting", std::string(500000, '['), false, "not JSON"},
      {"deep arrays", deepArrays, false, "nested deeper than"},
      {"deep objects", deepObjects, false, "nested deeper than"},
      {"over the size limit", huge, false, "over the limit"},
  };
  // A refused text must leave the queue empty and give exactly one warning with the stated reason.
  // The frame afterwards shows that the drain copes with having nothing to do.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Receive(c.text);
    EXPECT_EQ(helper()->msgQueue.size(), c.queued ? 1u : 0u);
    if (c.warning.empty()) {
      EXPECT_TRUE(log.lines.empty());
    } else {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
      EXPECT_NE(log.lines[0].text.find(c.warning), std::string::npos) << log.lines[0].text;
    }
    Frame();
    EXPECT_TRUE(helper()->msgQueue.empty());
  }
  EXPECT_TRUE(video.got.empty());
}

// The record must read every text as a JSON tree read with ReadInt32 would: the one-pass reader
// of flat replies and the general parser behind it alike.
TEST(PlatformReply, ReadsEachTextAsAJsonTreeWould) {
  const std::vector<std::string> texts = {
      R"({"iMsgId":205,"iPararm1":1})",
      " \t\r\n{ \"iMsgId\" : 205 , \"iPararm1\" : -1 }\n ",
      R"({})",
      R"({"iPararm1":1,"iMsgId":105,"other":"text","flag":true,"none":null,"off":false})",
      R"({"iMsgId":205,"iMsgId":"205"})",
      R"({"iMsgId":"205","iMsgId":205})",
      R"({"iMsgId":-0,"iPararm1":0})",
      R"({"iMsgId":2147483647,"iPararm1":-2147483648})",
      R"({"iMsgId":2147483648,"iPararm1":-2147483649})",
      R"({"iMsgId":999999999999999999,"iPararm1":1})",
      R"({"iMsgId":1000000000000000000205,"iPararm1":1})",
      R"({"iMsgId":0000205})",
      R"({"iMsgId":205.5e1})",
      R"({"iMsgId":2E2})",
      R"({"iMsgId":-})",
      R"({"iMsgId":205,})",
      R"({"iMsgId":205}})",
      R"({"iMsgId" 205})",
      R"({"iMsgId":tru})",
      R"({"iMsgId":truex})",
      R"({"iMsg\u0049d":205,"iPararm1":1})",
      R"({"iMsgId":205,"s":"caf\u00e9 \"q\""})",
      "{\"iMsgId\":205,\"name\":\"\u8f66\"}",
      "{\"iMsgId\":205,\"s\":\"tab\there\"}",
      R"({"iMsgId":205,"nested":{"iMsgId":105,"iPararm1":9}})",
      R"({"nested":{"iMsgId":105},"iPararm1":[1]})",
      R"({"iMsgId":{"iMsgId":205}})",
      R"([{"iMsgId":205}])",
      R"("{\"iMsgId\":205}")",
      R"(205)",
      R"(null)",
      R"()",
      R"({"iMsgId":205} x)",
      std::string("{\"iMsgId\":205}") + '\0',
      "{\"iMsgId\":205,\"deep\":" + std::string(255, '[') + std::string(255, ']') + "}",
      "{\"iMsgId\":205,\"deep\":" + std::string(256, '[') + std::string(256, ']') + "}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    std::string treeError, replyError;
    // The expected value comes from the general parser, not from a table, so both readers must
    // agree even where a row's outcome is not obvious, such as which of two equal names counts.
    const nlohmann::json tree = engine::ParseJson(text, &treeError);
    std::optional<PlatformReply> expected;
    // Text that does not parse leaves expected empty, and Parse must then return nothing. Valid
    // JSON that is not an object, such as 205, still gives a record, with its first field false.
    if (!tree.is_discarded())
      expected = PlatformReply{tree.is_object(), CommonSDKHelper::ReadInt32(tree, "iMsgId"),
                               CommonSDKHelper::ReadInt32(tree, "iPararm1")};
    EXPECT_EQ(PlatformReply::Parse(text, &replyError), expected);
    // The messages must match too, both for text that fails and for text that parses.
    EXPECT_EQ(replyError, treeError);
  }
}

TEST_F(Bridge, OtherMembersOfAReplyAreIgnored) {
  AddVendors();
  Codes video;
  GameEntry::VIVOSDK->VIVOADVideoPlay("", video.callback());
  std::string atLimit =
      R"({"iMsgId":205,"iPararm1":1,"extra":{"deep":)" + std::string(200, '[') + std::string(200, ']') + R"(},"pad":")";
  // The 2 leaves room for the closing quote and brace, so the text comes to exactly the limit.
  // That size is still accepted; one byte more would be over.
  atLimit += std::string(CommonSDKHelper::kMaxMessageBytes - atLimit.size() - 2, 'x') + "\"}";
  ASSERT_EQ(atLimit.size(), CommonSDKHelper::kMaxMessageBytes);
  Receive(atLimit);
  Frame();
  EXPECT_EQ(video.got, std::vector<int>{1});
}

TEST_F(Bridge, RoutedReplyWithoutAnIntegerResultCodeCallsNoCallback) {
  AddVendors();
  Codes video;
  GameEntry::VIVOSDK->VIVOADVideoPlay("", video.callback());
  // The id is valid in each case, so the reply reaches the vendor's range as event 5 and only the
  // code is wrong. 2147483648 and -2147483649 are each one step outside 32 bits. Unlike a bad id,
  // a bad code is logged as an error.
  for (const char* code : {"\"1\"", "1.0", "2147483648", "-2147483649", "null", "true", "{}"}) {
    SCOPED_TRACE(code);
    log.Clear();
    Receive(Reply(205, code));
    Frame();
    ExpectOnlyLine(log, engine::LogLevel::Error,
                   "PlatformMessage.PLATFORM_VIVO EventId:5 reply without an integer iPararm1, dropped");
  }
  log.Clear();
  Receive(R"({"iMsgId":205})");
  Frame();
  EXPECT_TRUE(log.ContainsPart("iPararm1"));
  EXPECT_TRUE(video.got.empty());

  // The whole 32-bit range is a valid code.
  Receive(Reply(205, "-2147483648"));
  Receive(Reply(205, "2147483647"));
  Frame();
  EXPECT_EQ(video.got, (std::vector<int>{INT_MIN, INT_MAX}));
}

TEST_F(Bridge, SendHandsIdAndPayloadUnchangedToTheAndroidSideAndTraces) {
  RecordingTrace trace;
  // The three payloads differ on purpose: text, an empty string and no value at all. The last two
  // must stay distinct on their way to the Android side and in the trace, and a negative id goes
  // through as it is.
  bridge->SendGameMessageToPlatform(195, std::string(R"({"a":1})"));
  bridge->SendGameMessageToPlatform(112, std::string());
  bridge->SendGameMessageToPlatform(-2, std::nullopt);
  const std::vector<Sent> expected = {{195, R"({"a":1})"}, {112, ""}, {-2, std::nullopt}};
  EXPECT_EQ(android->sent, expected);
  EXPECT_EQ(trace.out, expected);
  EXPECT_TRUE(log.Contains("SendGameMessageToPlatform iMsgId:-2"));
}

TEST_F(Bridge, GetPlatformInfoReturnsTheSidesTextUnchanged) {
  android->info = "not even JSON";
  EXPECT_EQ(bridge->GetPlatformInfo(), "not even JSON");
  EXPECT_FALSE(log.Contains("不存在安卓对象"));
}

// The Host owns its side and may swap it; the bridge must not use the one it took before.
TEST_F(Bridge, AReplacedAndroidSideReadsAsAbsentUntilTheNextInit) {
  // The bridge took the earlier side during Init, and this call replaces it. Until Init runs
  // again, a send reaches neither side and the query answers with an empty text, although the host
  // has a side.
  host.SetAndroid(std::make_unique<RecordingAndroidSide>());
  bridge->SendGameMessageToPlatform(101, std::nullopt);
  EXPECT_EQ(bridge->GetPlatformInfo(), "");
  auto* replacement = static_cast<RecordingAndroidSide*>(host.android());
  EXPECT_TRUE(replacement->sent.empty());

  bridge->Init();
  bridge->SendGameMessageToPlatform(101, std::nullopt);
  EXPECT_EQ(replacement->sent, (std::vector<Sent>{{101, std::nullopt}}));
}

TEST_F(BridgeWithoutAndroidSide, SendDoesNothingAndLogsNothingAndTheQueryLogsAndAnswersEmpty) {
  RecordingTrace trace;
  // Drops the lines from the set-up, so that the check after the send sees only what the send
  // itself logs.
  log.Clear();
  bridge->SendGameMessageToPlatform(205, std::string("video"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(trace.out.empty());

  EXPECT_EQ(bridge->GetPlatformInfo(), "");
  ExpectOnlyLine(log, engine::LogLevel::Info, "不存在安卓对象");
}

TEST_F(BridgeWithoutAndroidSide, ReceiverStillQueuesAndRoutesReplies) {
  AddVendors();
  Codes init;
  GameEntry::HUAWEISDK->HUAWEIADInit(std::nullopt, init.callback());
  // Id 301 is HUAWEI's event 1. Receiving needs no Android side, only the receiver object and its
  // queue.
  Receive(Reply(301));
  Frame();
  EXPECT_EQ(init.got, std::vector<int>{1});
}

TEST_F(Bridge, DrainLeavesRepliesQueuedByAHandlerForTheNextFrame) {
  AddVendors();
  Codes later;
  // The handler queues the same reply again each time it runs. A drain that went on until the
  // queue was empty would never end; this one handles what was there at the start of the frame and
  // leaves the new reply, hence the size of 1.
  GameEntry::VIVOSDK->VIVOADVideoPlay("", [this](int) { Receive(Reply(205)); });
  Receive(Reply(205));
  Frame();
  EXPECT_EQ(helper()->msgQueue.size(), 1u);
  // Replaces the handler while a reply is still waiting. The waiting reply goes to the new
  // callback, so the callback is looked up when a reply is handled and not when it is received.
  GameEntry::VIVOSDK->VIVOADVideoPlay("", later.callback());
  Frame();
  EXPECT_EQ(later.got, std::vector<int>{1});
}

}  // namespace
