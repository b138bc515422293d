#include "core/EventMgr.h"

#include <cassert>

#include "engine/Log.h"

std::unique_ptr<IEventInfo>* EventMgr::Slot(EventIDEnum id) {
  const auto index = static_cast<size_t>(static_cast<int32_t>(id));
  assert(index < eventHandlerDict.size() && "event id outside EventIDEnum");
  return index < eventHandlerDict.size() ? &eventHandlerDict[index] : nullptr;
}

void EventMgr::KindMismatch(EventIDEnum id) {
  ProgrammingError("事件 " + std::to_string(static_cast<int32_t>(id)) + " 已登记的回调类型与本次调用不同");
}

void EventMgr::ProgrammingError(const std::string& text) {
  engine::Log::Error("EventMgr: " + text);
  assert(false && "EventMgr: a caller's programming error (the log line above says which)");
}

void EventMgr::ResetForTests() {
  for (auto& record : eventHandlerDict) record.reset();
}
