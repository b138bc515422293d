#pragma once
// EventMgr: the process-wide event bus. Callbacks are registered under an EventIDEnum and run, in
// the order added, when the id is raised. An id carries either parameterless callbacks or
// callbacks taking one T, decided by its first registration. Registrations are not tied to their
// owners' lifetimes: an owner that goes away removes its callbacks itself. Main thread only.
//
// A caller's programming errors, found before anything changes, are logged at error level and
// assert: an empty callback ("要添加的事件是空的" / "要移除的事件是空的"), a call of another
// kind than the id's record, and an id outside the enumeration (logged once per id). A build without assertions goes on
// with the bus as it was (the call does nothing). A callback that throws ends its raise, and the error reaches the
// caller of CallEvent. Raising an id without a record costs one array read.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/EventIDEnum.h"
#include "core/EventInfo.h"
#include "engine/ProcessState.h"

class EventMgr {
 public:
  static void AddHandler(EventIDEnum _handlerID, EventHandler<> _handler) { Add(_handlerID, std::move(_handler)); }
  template <class T>
  static void AddHandler(EventIDEnum _handlerID, EventHandler<T> _handler) {
    Add(_handlerID, std::move(_handler));
  }

  static void RemoveHandler(EventIDEnum _handlerID, const EventHandler<>& _handler) { Remove(_handlerID, _handler); }
  template <class T>
  static void RemoveHandler(EventIDEnum _handlerID, const EventHandler<T>& _handler) {
    Remove(_handlerID, _handler);
  }

  static void CallEvent(EventIDEnum _handlerID) {
    if (auto* info = Record<>(_handlerID)) info->actions.Invoke();
  }
  template <class T>
  static void CallEvent(EventIDEnum _handlerID, const T& _info) {
    if (auto* info = Record<T>(_handlerID)) info->actions.Invoke(_info);
  }

  // Forgets every record (tests start from an empty bus).
  static void ResetForTests();

 private:
  template <class... T>
  static void Add(EventIDEnum id, EventHandler<T...> handler) {
    if (!handler) return ProgrammingError("要添加的事件是空的");
    std::unique_ptr<IEventInfo>* slot = Slot(id);
    if (!slot) return;
    if (!*slot) {
      *slot = std::make_unique<EventInfo<T...>>(std::move(handler));
      return;
    }
    if (auto* info = Record<T...>(id)) info->actions.Add(std::move(handler));
  }

  template <class... T>
  static void Remove(EventIDEnum id, const EventHandler<T...>& handler) {
    if (!handler) return ProgrammingError("要移除的事件是空的");
    if (auto* info = Record<T...>(id)) info->actions.Remove(handler);
  }

  // The record of an id, or nullptr when it has none or (a programming error) one of another kind.
  template <class... T>
  static EventInfo<T...>* Record(EventIDEnum id) {
    std::unique_ptr<IEventInfo>* slot = Slot(id);
    if (!slot || !*slot) return nullptr;
    auto* info = dynamic_cast<EventInfo<T...>*>(slot->get());
    if (!info) KindMismatch(id);
    return info;
  }

  // The record slot of an id; nullptr for a value outside the enumeration, which is a programming
  // error (logged once per value, then asserted).
  static std::unique_ptr<IEventInfo>* Slot(EventIDEnum id);
  static void KindMismatch(EventIDEnum id);
  // Logs `text` at error level and asserts.
  static void ProgrammingError(const std::string& text);

  static inline std::array<std::unique_ptr<IEventInfo>, kEventIdCount> eventHandlerDict;
  static inline std::vector<int32_t> reportedOutside;  // ids outside the enumeration already logged
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
