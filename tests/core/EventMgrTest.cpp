// The event bus: order and multiplicity of callbacks, removal by identity, lists that a raise
// reads once, and a caller's programming errors, which assert (a build without assertions logs
// them and changes nothing).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventMgr.h"
#include "support/LogCapture.h"

namespace {

// The record is global so that the free function and the lambdas without captures can write to it
// as well as the listeners.
std::vector<std::string> g_calls;

class Listener {
 public:
  explicit Listener(std::string name) : name(std::move(name)) {}
  void OnEvent() { g_calls.push_back(name); }
  void OnOther() { g_calls.push_back(name + ".other"); }
  void OnValue(int value) { g_calls.push_back(name + ":" + std::to_string(value)); }
  std::string name;
};

void FreeCallback() { g_calls.push_back("free"); }

// The bus is static and outlives each test. It is reset before and after, so that callbacks and
// the kind recorded for an id do not carry over into another test.
class EventMgrTest : public ::testing::Test {
 protected:
  EventMgrTest() {
    EventMgr::ResetForTests();
    g_calls.clear();
  }
  ~EventMgrTest() override { EventMgr::ResetForTests(); }

  // The listeners are declared before the handlers, which hold their addresses.
  Listener a{"a"}, b{"b"};
  EventHandler<> aEvent{&a, &Listener::OnEvent};
  EventHandler<> bEvent{&b, &Listener::OnEvent};
};

using Calls = std::vector<std::string>;

// A programming error: a debug build stops at the assertion; a build without assertions logs the
// line and goes on.
void ExpectProgrammingError(const std::function<void()>& call, const std::string& text) {
  testing_support::LogCapture log;
  // With assertions on, the call runs in a child process that dies, so this process's bus never
  // sees it. Without them it runs right here, and the checks that follow in each test show that
  // the refused call left nothing behind.
  EXPECT_DEBUG_DEATH(call(), "programming error");
#ifdef NDEBUG
  // Only a build without assertions can read the line, since otherwise it would be logged in the
  // child process.
  EXPECT_TRUE(log.Contains("EventMgr: " + text)) << text;
#endif
}

TEST_F(EventMgrTest, RaisingAnIdWithoutRecordOrWithAnEmptiedListDoesNothing) {
  EventMgr::CallEvent(EventIDEnum::TimePause);
  // Raising with a payload on an id nobody registered is no error either, as there is no recorded
  // kind to conflict with.
  EventMgr::CallEvent<int>(EventIDEnum::TimeResume, 3);
  EventMgr::AddHandler(EventIDEnum::TimePause, aEvent);
  // The list is now empty, which is a different state from an id that was never used, and it must
  // be just as quiet.
  EventMgr::RemoveHandler(EventIDEnum::TimePause, aEvent);
  EventMgr::CallEvent(EventIDEnum::TimePause);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventMgrTest, CallbacksRunInTheOrderAddedAndTwiceWhenAddedTwice) {
  EventMgr::AddHandler(EventIDEnum::TransportStart, aEvent);
  EventMgr::AddHandler(EventIDEnum::TransportStart, EventHandler<>(&FreeCallback));
  EventMgr::AddHandler(EventIDEnum::TransportStart, aEvent);
  EventMgr::CallEvent(EventIDEnum::TransportStart);
  EXPECT_EQ(g_calls, (Calls{"a", "free", "a"}));

  // One removal takes off the last occurrence only.
  g_calls.clear();
  // A newly built handler matches the stored one because object and method are the same. From a,
  // free, a the last entry goes, leaving a, free; removing the first would have left free, a.
  EventMgr::RemoveHandler(EventIDEnum::TransportStart, EventHandler<>(&a, &Listener::OnEvent));
  EventMgr::CallEvent(EventIDEnum::TransportStart);
  EXPECT_EQ(g_calls, (Calls{"a", "free"}));
}

TEST_F(EventMgrTest, RemovalMatchesTheSameObjectAndTheSameOperationOnly) {
  EventMgr::AddHandler(EventIDEnum::TimeDayChange, aEvent);
  EventMgr::AddHandler(EventIDEnum::TimeDayChange, bEvent);
  EventMgr::AddHandler(EventIDEnum::TimeDayChange, EventHandler<>(&a, &Listener::OnOther));
  const int key = 0;
  // Lambdas cannot be compared, so this form is identified by the object and the address of a key.
  EventMgr::AddHandler(EventIDEnum::TimeDayChange, EventHandler<>(&a, &key, [] { g_calls.push_back("keyed"); }));

  // Never added (another operation of b, another key, another id): nothing changes, no error.
  EventMgr::RemoveHandler(EventIDEnum::TimeDayChange, EventHandler<>(&b, &Listener::OnOther));
  // The value equals that of the first key, but the address differs, and the address is what
  // counts.
  const int otherKey = 0;
  EventMgr::RemoveHandler(EventIDEnum::TimeDayChange, EventHandler<>(&a, &otherKey, [] {}));
  EventMgr::RemoveHandler(EventIDEnum::TimeHourChange, aEvent);
  EventMgr::CallEvent(EventIDEnum::TimeDayChange);
  EXPECT_EQ(g_calls, (Calls{"a", "b", "a.other", "keyed"}));

  g_calls.clear();
  EventMgr::RemoveHandler(EventIDEnum::TimeDayChange, EventHandler<>(&a, &Listener::OnEvent));
  // The empty lambda still removes the stored one, because its body takes no part in the match.
  EventMgr::RemoveHandler(EventIDEnum::TimeDayChange, EventHandler<>(&a, &key, [] {}));
  EventMgr::CallEvent(EventIDEnum::TimeDayChange);
  EXPECT_EQ(g_calls, (Calls{"b", "a.other"}));
}

TEST_F(EventMgrTest, ChangesDuringARaiseApplyFromTheNextRaise) {
  // The first raise works from the list as it stood at the start, changer and b. So b still runs
  // although it has just been removed, and a, just added, waits. The second raise finds changer
  // and a. Its changer adds a once more, which again does not run within that raise.
  EventMgr::AddHandler(EventIDEnum::TimeSecondChange, EventHandler<>(&a, &g_calls, [this] {
                         g_calls.push_back("changer");
                         EventMgr::RemoveHandler(EventIDEnum::TimeSecondChange, bEvent);
                         EventMgr::AddHandler(EventIDEnum::TimeSecondChange, aEvent);
                       }));
  EventMgr::AddHandler(EventIDEnum::TimeSecondChange, bEvent);
  EventMgr::CallEvent(EventIDEnum::TimeSecondChange);
  EXPECT_EQ(g_calls, (Calls{"changer", "b"}));
  g_calls.clear();
  EventMgr::CallEvent(EventIDEnum::TimeSecondChange);
  EXPECT_EQ(g_calls, (Calls{"changer", "a"}));
}

TEST_F(EventMgrTest, PayloadCallbacksReceiveTheValue) {
  EventMgr::AddHandler<int>(EventIDEnum::InventoryOperation, EventHandler<int>(&a, &Listener::OnValue));
  // The payload type can be given explicitly, as above, or deduced from the handler; both land in
  // the same list.
  EventMgr::AddHandler(EventIDEnum::InventoryOperation, EventHandler<int>(&b, &Listener::OnValue));
  EventMgr::CallEvent<int>(EventIDEnum::InventoryOperation, 42);
  EXPECT_EQ(g_calls, (Calls{"a:42", "b:42"}));
}

TEST_F(EventMgrTest, EmptyCallbacksFailWithTheirTextsAndChangeNothing) {
  // One valid callback is registered first, so that the raise at the end can show it survived the
  // refused calls.
  EventMgr::AddHandler(EventIDEnum::TimePause, aEvent);
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  // A handler counts as empty when it is default-built, made from a null function, or bound to a
  // null object. The last case also has the wrong kind for its id, yet the text about emptiness is
  // expected, so that check must come before the one for the kind.
  const std::vector<Case> cases = {
      {[] { EventMgr::AddHandler(EventIDEnum::TimePause, EventHandler<>()); }, "要添加的事件是空的"},
      {[] { EventMgr::AddHandler<int>(EventIDEnum::TimeMonthChange, EventHandler<int>(nullptr)); },
       "要添加的事件是空的"},
      {[] {
         EventMgr::RemoveHandler(EventIDEnum::TimePause,
                                 EventHandler<>(static_cast<Listener*>(nullptr), &Listener::OnEvent));
       },
       "要移除的事件是空的"},
      {[] { EventMgr::RemoveHandler<int>(EventIDEnum::TimePause, EventHandler<int>()); }, "要移除的事件是空的"},
  };
  for (const Case& c : cases) ExpectProgrammingError(c.call, c.text);
  EventMgr::CallEvent(EventIDEnum::TimePause);
  EventMgr::CallEvent<int>(EventIDEnum::TimeMonthChange, 1);  // still no record: no error
  EXPECT_EQ(g_calls, (Calls{"a"}));
}

TEST_F(EventMgrTest, ACallOfAnotherKindFailsAndLeavesTheRecordAsItWas) {
  // The text contains the id's number, so it is built from the enumeration and stays right if the
  // values move.
  const std::string afterLoad = "事件 " + std::to_string(static_cast<int32_t>(EventIDEnum::AfterScenarioLoad)) +
                                " 已登记的回调类型与本次调用不同";
  EventMgr::AddHandler(EventIDEnum::AfterScenarioLoad, aEvent);
  EventHandler<int> payload(&b, &Listener::OnValue);
  // The id was first used without a payload, which fixes its kind. Adding, removing and raising
  // with a payload must each be refused with the same text.
  ExpectProgrammingError([&] { EventMgr::AddHandler(EventIDEnum::AfterScenarioLoad, payload); }, afterLoad);
  ExpectProgrammingError([&] { EventMgr::RemoveHandler(EventIDEnum::AfterScenarioLoad, payload); }, afterLoad);
  ExpectProgrammingError([] { EventMgr::CallEvent<int>(EventIDEnum::AfterScenarioLoad, 1); }, afterLoad);
  ExpectProgrammingError([] { EventMgr::CallEvent<std::string>(EventIDEnum::AfterScenarioLoad, "x"); }, afterLoad);
  EventMgr::CallEvent(EventIDEnum::AfterScenarioLoad);
  EXPECT_EQ(g_calls, (Calls{"a"}));

  // The reverse: a payload record refuses parameterless calls and another payload type.
  const std::string weekChange =
      "事件 " + std::to_string(static_cast<int32_t>(EventIDEnum::TimeWeekChange)) + " 已登记的回调类型与本次调用不同";
  EventMgr::AddHandler(EventIDEnum::TimeWeekChange, payload);
  ExpectProgrammingError([&] { EventMgr::AddHandler(EventIDEnum::TimeWeekChange, aEvent); }, weekChange);
  ExpectProgrammingError([] { EventMgr::CallEvent(EventIDEnum::TimeWeekChange); }, weekChange);
  // The payload type must match exactly: a float is refused on an int record rather than
  // converted.
  ExpectProgrammingError([] { EventMgr::CallEvent<float>(EventIDEnum::TimeWeekChange, 1.f); }, weekChange);
  EventMgr::CallEvent<int>(EventIDEnum::TimeWeekChange, 2);
  // The record was not cleared after the first half, so its a still stands in front of the new
  // entry.
  EXPECT_EQ(g_calls, (Calls{"a", "b:2"}));
}

TEST_F(EventMgrTest, AnIdOutsideTheEnumerationIsSaidOnceAndRunsNothing) {
  // The count itself serves as the id, which relies on it lying beyond the enumeration. The -1
  // further down covers the other end.
  const auto outside = static_cast<EventIDEnum>(static_cast<int32_t>(kEventIdCount));
  const std::string text = "事件 " + std::to_string(kEventIdCount) + " 不在 EventIDEnum 中，不登记也不执行任何回调";
  ExpectProgrammingError([&] { EventMgr::AddHandler(outside, aEvent); }, text);
#ifdef NDEBUG
  // Later calls with the same id say nothing more; another id outside is said on its own.
  testing_support::LogCapture log;
  // These calls run only without assertions, since the first one would otherwise stop the process.
  // The new capture starts after the id has been reported once, hence the expected count of zero.
  EventMgr::AddHandler(outside, aEvent);
  EventMgr::CallEvent(outside);
  EventMgr::CallEvent<int>(outside, 1);
  EventMgr::RemoveHandler(outside, aEvent);
  EventMgr::CallEvent(static_cast<EventIDEnum>(-1));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(log.Count("EventMgr: " + text), 0);
  EXPECT_EQ(log.Count("EventMgr: 事件 -1 不在 EventIDEnum 中，不登记也不执行任何回调"), 1);
#endif
}

TEST_F(EventMgrTest, AFailingCallbackEndsTheRaiseAndReachesTheCaller) {
  EventMgr::AddHandler(EventIDEnum::BeforeScenarioLoad, aEvent);
  EventMgr::AddHandler(EventIDEnum::BeforeScenarioLoad,
                       EventHandler<>(&b, &g_calls, [] { throw std::runtime_error("broken"); }));
  EventMgr::AddHandler(EventIDEnum::BeforeScenarioLoad, bEvent);
  // The exception passes through the bus to whoever raised the event. The callback before the
  // failing one has run, and the one after it is not reached.
  EXPECT_THROW(EventMgr::CallEvent(EventIDEnum::BeforeScenarioLoad), std::runtime_error);
  EXPECT_EQ(g_calls, (Calls{"a"}));
}

}  // namespace
