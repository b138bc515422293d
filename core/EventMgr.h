#pragma once
// EventMgr: the process-wide event bus. Callbacks are registered under an EventIDEnum and run, in
// the order added, when the id is raised. An id carries either parameterless callbacks or
// callbacks taking one T, decided by its first registration. Registrations are not tied to their
// owners' lifetimes: an owner that goes away removes its callbacks itself. Main thread only.
//
// Errors the caller can catch, raised before anything changes: an empty callback
// (std::invalid_argument "要添加的事件是空的" / "要移除的事件是空的") and a call of another kind
// than the id's record (std::logic_error). A callback that throws ends its raise, and the error
// reaches the caller of CallEvent. Raising an id without a record costs one array read.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/EventIDEnum.h"
#include "core/EventInfo.h"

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
    if (!handler) throw std::invalid_argument("要添加的事件是空的");
    std::unique_ptr<IEventInfo>* slot = Slot(id);
    if (!slot) return;
    if (!*slot) {
      *slot = std::make_unique<EventInfo<T...>>(std::move(handler));
      return;
    }
    Record<T...>(id)->actions.Add(std::move(handler));
  }

  template <class... T>
  static void Remove(EventIDEnum id, const EventHandler<T...>& handler) {
    if (!handler) throw std::invalid_argument("要移除的事件是空的");
    if (auto* info = Record<T...>(id)) info->actions.Remove(handler);
  }

  // The record of an id, or nullptr when it has none; a record of another kind is an error.
  template <class... T>
  static EventInfo<T...>* Record(EventIDEnum id) {
    std::unique_ptr<IEventInfo>* slot = Slot(id);
    if (!slot || !*slot) return nullptr;
    auto* info = dynamic_cast<EventInfo<T...>*>(slot->get());
    if (!info) ThrowKindMismatch(id);
    return info;
  }

  // The record slot of an id; nullptr (after an assertion) for a value outside the enumeration.
  static std::unique_ptr<IEventInfo>* Slot(EventIDEnum id);
  [[noreturn]] static void ThrowKindMismatch(EventIDEnum id);

  static inline std::array<std::unique_ptr<IEventInfo>, kEventIdCount> eventHandlerDict;
};
