#pragma once
// The handler record of one event id on the event bus: IEventInfo marks it, EventInfo<> holds
// parameterless callbacks and EventInfo<T> callbacks that take one T. Made by the first
// registration under its id, owned by EventMgr, never removed.
#include "core/EventHandler.h"

class IEventInfo {
 public:
  virtual ~IEventInfo() = default;
};

template <class... T>
class EventInfo : public IEventInfo {
  static_assert(sizeof...(T) <= 1, "an event carries at most one payload value");

 public:
  explicit EventInfo(EventHandler<T...> action) { actions.Add(std::move(action)); }
  HandlerList<T...> actions;
};
