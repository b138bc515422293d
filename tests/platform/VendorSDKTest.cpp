// The vendor SDK components: one table of the family's differences, then the stored-callback
// behaviour they share.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/HONORSDKComponent.h"

using namespace platform_test;

namespace {

using Callback = VendorSDKComponent::ResultCallback;
using Payload = std::optional<std::string>;

// Holds the six vendor components to one table and then checks how they keep result callbacks.
// Each row gives a vendor's base id, its request operations and the events it accepts; a single
// test walks the rows and compares sent messages, log lines and routed replies. The later tests
// publish the vendors in GameEntry and feed JSON replies through the receiver, covering replaced,
// repeated, absent and self-replacing callbacks. The static assertions fix constants and the
// presence of a login field at compile time.
template <class T>
concept HasLoginField = requires(T t) {
  // Asks just whether the expression compiles; the field's type is not checked.
  t.HWLoginCallback;
};
// These four are also the vendors whose rows accept event 7, the login reply.
static_assert(HasLoginField<HUAWEISDKComponent> && HasLoginField<HONORSDKComponent> &&
              HasLoginField<OhayooSDKComponent> && HasLoginField<XiaoMiSDKComponent>);
// Moving the field into the shared base class would break this line.
static_assert(!HasLoginField<OPPOSDKComponent> && !HasLoginField<VIVOSDKComponent>);
// The constants the ad adapters and the start page send.
static_assert(VIVOSDKComponent::EVENT_ADMODELVIEW == 10 && OPPOSDKComponent::EVENT_MORE == 12 &&
              HUAWEISDKComponent::EVENT_OnInit == 95 && XiaoMiSDKComponent::EVENT_OnInit == 95 &&
              VendorSDKComponent::EVENT_ADKAIPING == 6 && OhayooSDKComponent::EVENT_OPENPRIVACY == 10 &&
              XiaoMiSDKComponent::EVENT_NATIVE == 8 && HONORSDKComponent::EVENT_HWLOGIN == 7);

// One request operation, with the result-callback entry point of its kind.
struct Op {
  std::string log;  // after the vendor's word, before the payload
  int id;
  // Takes the base class so that operations of different vendors fit in one list; the cast back to
  // the vendor's class sits in the OP macro.
  std::function<void(VendorSDKComponent&, const Payload&, Callback)> request;
  std::function<void(VendorSDKComponent&, int)> entry;
};

// The arguments end with id, log while Op starts with log, id, so the macro swaps them. The
// static_cast is unchecked: T must be the class that the row's Add creates. For VIVOADVideoPlay
// with 205, request calls that method on the component cast to VIVOSDKComponent, and entry calls
// VIVOADVideoCallback.
#define OP(T, Request, Entry, id, log)                                                                        \
  Op {                                                                                                        \
    log, id, [](VendorSDKComponent& c, const Payload& p, Callback cb) { static_cast<T&>(c).Request(p, cb); }, \
        [](VendorSDKComponent& c, int code) { static_cast<T&>(c).Entry(code); }                               \
  }

// Rows are filled by position, so a field added or moved here has to be matched in each row of
// FamilyTable.
struct VendorCase {
  // Serves three purposes: the object's name, the start of the log lines and the ending of
  // PLATFORM_ in the error text.
  std::string word;
  // Message id minus base gives the event id, as in 307 - 300 = 7.
  int base;
  std::function<VendorSDKComponent*(engine::Object&)> add;
  std::function<void(VendorSDKComponent&, int, const Payload&)> common;
  // False where the vendor's common operation has no text parameter; the row's lambda then drops
  // the payload.
  bool commonForwardsPayload;
  std::vector<Op> requests;
  // Must equal the event ids of the requests above, since an event outside this set is expected to
  // be rejected.
  std::set<int> routed;
  // Ohayoo and XiaoMi: the interstitial-video entry point without a request that fills it.
  std::function<void(VendorSDKComponent&, int)> insterVideoEntryWithoutRequest;
};

// Defers creation: the component is added when the test reaches the row, on the object passed in.
template <class T>
std::function<VendorSDKComponent*(engine::Object&)> Add() {
  return [](engine::Object& o) -> VendorSDKComponent* { return o.AddComponent<T>(); };
}

// The log texts are compared exactly, including the two spaces in " video play  =>".
std::vector<VendorCase> FamilyTable() {
  return {
      {"HUAWEI",
       300,
       Add<HUAWEISDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload& p) { static_cast<HUAWEISDKComponent&>(c).HUAWEICommon(e, p); },
       true,
       {OP(HUAWEISDKComponent, HUAWEIADInit, HUAWEIADInitCallback, 301, " AD init =>"),
        OP(HUAWEISDKComponent, HUAWEIGameCenterInit, HUAWEIGameCenterCallback, 302, " GameCenter Init =>"),
        OP(HUAWEISDKComponent, HUAWEILogin, HUAWEILoginCallback, 307, " Login =>"),
        OP(HUAWEISDKComponent, HUAWEIADVideoPlay, HUAWEIADVideoCallback, 305, " video play  =>"),
        OP(HUAWEISDKComponent, HUAWEIADInsterVideoPlay, HUAWEIADInsterVideoCallback, 308, " inster video play  =>")},
       {1, 2, 5, 7, 8},
       nullptr},
      {"HONOR",
       600,
       Add<HONORSDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload&) { static_cast<HONORSDKComponent&>(c).HONORCommon(e); },
       false,
       {OP(HONORSDKComponent, HONORADInit, HONORADInitCallback, 601, " AD init =>"),
        OP(HONORSDKComponent, HONORGameCenterInit, HONORGameCenterCallback, 602, " GameCenter Init =>"),
        OP(HONORSDKComponent, HONORILogin, HONORLoginCallback, 607, " Login =>"),
        OP(HONORSDKComponent, HONORADVideoPlay, HONORADVideoCallback, 605, " video play  =>"),
        OP(HONORSDKComponent, HONORADInsterVideoPlay, HONORADInsterVideoCallback, 608, " inster video play  =>")},
       {1, 2, 5, 7, 8},
       nullptr},
      {"Ohayoo",
       400,
       Add<OhayooSDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload&) { static_cast<OhayooSDKComponent&>(c).OhayooCommon(e); },
       false,
       {OP(OhayooSDKComponent, OhayooADInit, OhayooADInitCallback, 401, " AD init =>"),
        OP(OhayooSDKComponent, OhayooGameCenterInit, OhayooGameCenterCallback, 402, " GameCenter Init =>"),
        OP(OhayooSDKComponent, OhayooLogin, OhayooLoginCallback, 407, " Login =>"),
        OP(OhayooSDKComponent, OhayooADVideoPlay, OhayooADVideoCallback, 405, " video play  =>")},
       {1, 2, 5, 7},
       [](VendorSDKComponent& c, int code) { static_cast<OhayooSDKComponent&>(c).OhayooADInsterVideoCallback(code); }},
      {"OPPO",
       100,
       Add<OPPOSDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload& p) { static_cast<OPPOSDKComponent&>(c).OPPOCommon(e, p); },
       true,
       {OP(OPPOSDKComponent, OPPOADInit, OPPOADInitCallback, 101, " AD init =>"),
        OP(OPPOSDKComponent, OPPOGameCenterInit, OPPOGameCenterCallback, 102, " GameCenter Init =>"),
        OP(OPPOSDKComponent, OPPOADVideoPlay, OPPOADVideoCallback, 105, " video play  =>"),
        OP(OPPOSDKComponent, OPPOADInsterVideoPlay, OPPOADInsterVideoCallback, 108, " inster video play  =>")},
       {1, 2, 5, 8},
       nullptr},
      {"VIVO",
       200,
       Add<VIVOSDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload& p) { static_cast<VIVOSDKComponent&>(c).VIVOCommon(e, p); },
       true,
       {OP(VIVOSDKComponent, VIVOADInit, VIVOADInitCallback, 201, " AD init =>"),
        OP(VIVOSDKComponent, VIVOGameCenterInit, VIVOGameCenterCallback, 202, " GameCenter Init =>"),
        OP(VIVOSDKComponent, VIVOADVideoPlay, VIVOADVideoCallback, 205, " video play  =>"),
        OP(VIVOSDKComponent, VIVOADInsterVideoPlay, VIVOADInsterVideoCallback, 208, " inster video play  =>")},
       {1, 2, 5, 8},
       nullptr},
      {"XiaoMi",
       500,
       Add<XiaoMiSDKComponent>(),
       [](VendorSDKComponent& c, int e, const Payload& p) { static_cast<XiaoMiSDKComponent&>(c).XiaoMiCommon(e, p); },
       true,
       {OP(XiaoMiSDKComponent, XiaoMiADInit, XiaoMiADInitCallback, 501, " AD init =>"),
        OP(XiaoMiSDKComponent, XiaoMiGameCenterInit, XiaoMiGameCenterCallback, 502, " GameCenter Init =>"),
        OP(XiaoMiSDKComponent, XiaoMiLogin, XiaoMiLoginCallback, 507, " Login =>"),
        OP(XiaoMiSDKComponent, XiaoMiADVideoPlay, XiaoMiADVideoCallback, 505, " video play  =>")},
       {1, 2, 5, 7},
       [](VendorSDKComponent& c, int code) { static_cast<XiaoMiSDKComponent&>(c).XiaoMiADInsterVideoCallback(code); }},
  };
}

// Builds a parsed reply directly, so the table test can call HandlerCallBack without JSON or a
// frame.
PlatformReply ReplyTo(int id, int code) { return {true, id, code}; }

// Uses the default constructor of BridgeTest, so android is set and sent messages can be
// inspected.
class VendorSDK : public BridgeTest {};

TEST_F(VendorSDK, FamilyDiffersOnlyByItsTable) {
  for (const VendorCase& v : FamilyTable()) {
    SCOPED_TRACE(v.word);
    VendorSDKComponent& c = *v.add(*host.world.CreateObject(v.word + "SDK"));
    // Asked of OPPO and VIVO too, which do not route event 7: the id is plain addition with no
    // check of the event.
    EXPECT_EQ(c.GetMessageId(7), v.base + 7);

    // Common: sends base + event id, forwarding the text only where the vendor's operation takes one.
    android->sent.clear();
    log.Clear();
    v.common(c, 12, std::string(""));
    v.common(c, 3, std::string("banner-id"));
    // An empty text and no text are different payloads. HUAWEI is expected to send 312 with "" and
    // 303 with "banner-id", HONOR 612 and 603 with no payload at all.
    const std::vector<Sent> commonSent = {{v.base + 12, v.commonForwardsPayload ? Payload("") : std::nullopt},
                                          {v.base + 3, v.commonForwardsPayload ? Payload("banner-id") : std::nullopt}};
    EXPECT_EQ(android->sent, commonSent);
    EXPECT_TRUE(log.Contains(v.word + " " + v.word + "Common =>12"));
    EXPECT_TRUE(log.Contains(v.word + " " + v.word + "Common =>3"));

    // Requests: log, store, send; the reply of the kind reaches the stored callback, as does
    // the kind's result-callback entry point.
    for (const Op& op : v.requests) {
      SCOPED_TRACE(op.id);
      android->sent.clear();
      log.Clear();
      // The stored callback points to this object, which ends with the loop pass while the
      // component keeps the callback. Nothing later in the row may trigger this kind again without
      // storing a new one.
      Codes got;
      op.request(c, std::string("id-") + std::to_string(op.id), got.callback());
      EXPECT_EQ(android->sent, (std::vector<Sent>{{op.id, "id-" + std::to_string(op.id)}}));
      // Taking the front line requires the request to log its own line before anything else.
      EXPECT_EQ(log.lines.front().text, v.word + op.log + "id-" + std::to_string(op.id));
      EXPECT_EQ(log.lines.front().level, engine::LogLevel::Info);
      op.request(c, std::nullopt, got.callback());
      EXPECT_EQ(android->sent.back(), (Sent{op.id, std::nullopt}));
      EXPECT_TRUE(log.Contains(v.word + op.log));

      // The second request replaced the first callback, and both write to got. One reply and one
      // entry call therefore give two codes, 1 and then 0.
      c.HandlerCallBack(op.id - v.base, ReplyTo(op.id, 1));
      op.entry(c, 0);
      EXPECT_EQ(got.got, (std::vector<int>{1, 0}));
    }

    // Every other event id is rejected with the vendor's error line.
    for (int event : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 95, 99, -1}) {
      if (v.routed.contains(event)) continue;
      SCOPED_TRACE(event);
      // ExpectOnlyLine demands a single line, so what earlier steps logged has to go first.
      log.Clear();
      c.HandlerCallBack(event, ReplyTo(v.base + event, 1));
      // The error names the event, not the message id: OPPO with 107 reports 7.
      ExpectOnlyLine(log, engine::LogLevel::Error,
                     "PlatformMessage.PLATFORM_" + v.word + " No EventId:" + std::to_string(event));
    }
    if (v.insterVideoEntryWithoutRequest) {
      Codes stored;
      // No request fills this field for Ohayoo and XiaoMi, so the test sets it directly.
      c.ADInsterVideoCallback = stored.callback();
      // Event 8 is not routed for these vendors, so this reply must leave the callback alone.
      // Calling it here too would give {1, 1} below.
      c.HandlerCallBack(8, ReplyTo(v.base + 8, 1));
      v.insterVideoEntryWithoutRequest(c, 1);
      EXPECT_EQ(stored.got, std::vector<int>{1});
    }
  }
}

TEST_F(VendorSDK, TwoVideoRequestsBeforeAReplyCallOnlyTheSecondCallback) {
  AddVendors();
  Codes first, second;
  GameEntry::VIVOSDK->VIVOADVideoPlay("video", first.callback());
  GameEntry::VIVOSDK->VIVOADVideoPlay("video", second.callback());
  Receive(R"({"iMsgId":205,"iPararm1":1})");
  Frame();
  // There is one slot for each kind of request. The replaced callback is dropped silently, without
  // even a failure code.
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(second.got, std::vector<int>{1});
}

TEST_F(VendorSDK, StoredCallbackAnswersEveryReplyOfItsKind) {
  AddVendors();
  Codes video;
  GameEntry::HUAWEISDK->HUAWEIADVideoPlay("video", video.callback());
  Receive(R"({"iMsgId":305,"iPararm1":1})");
  Receive(R"({"iMsgId":305,"iPararm1":1})");
  Frame();
  // A reply does not use up the callback; clearing it after the first call would lose the second
  // code.
  EXPECT_EQ(video.got, (std::vector<int>{1, 1}));
}

TEST_F(VendorSDK, ReplyBeforeAnyRequestHasNoEffect) {
  AddVendors();
  log.Clear();
  Receive(R"({"iMsgId":307,"iPararm1":1})");
  // Calling an empty std::function throws, so the entry point has to check the slot first.
  GameEntry::HUAWEISDK->HUAWEILoginCallback(1);
  Frame();
  EXPECT_TRUE(log.lines.empty());
}

// A callback that makes the next request of its own kind replaces itself while it runs.
TEST_F(VendorSDK, CallbackMayReplaceItselfWithANewRequest) {
  AddVendors();
  Codes next;
  std::string captured(64, 'c');  // state the running callback still reads after the replacement
  std::string seen;
  // The closure owns a copy of captured. The inner request overwrites the stored callback, which
  // would destroy that copy during the call if the component ran the stored object in place.
  GameEntry::OPPOSDK->OPPOADVideoPlay("v", [&, captured](int) {
    GameEntry::OPPOSDK->OPPOADVideoPlay("v", next.callback());
    seen = captured;
  });
  Receive(R"({"iMsgId":105,"iPararm1":1})");
  Frame();
  EXPECT_EQ(seen, captured);
  Receive(R"({"iMsgId":105,"iPararm1":0})");
  Frame();
  // The first reply carried 1 and must not reach the new callback, which gets just the 0 of the
  // second.
  EXPECT_EQ(next.got, std::vector<int>{0});
}

TEST_F(VendorSDK, RequestWithoutAPublishedBridgeIsLoggedAndSkipped) {
  AddVendors();
  // Withdraws the bridge alone, leaving the vendors published. The fixture's constructor publishes
  // a new bridge, so the null does not carry over to the next test.
  GameEntry::CommonSDK = nullptr;
  Codes video;
  GameEntry::OPPOSDK->OPPOADVideoPlay("v", video.callback());
  EXPECT_TRUE(android->sent.empty());
  EXPECT_TRUE(log.Contains("GameEntry.CommonSDK is absent: message 105 not sent"));
}

}  // namespace
