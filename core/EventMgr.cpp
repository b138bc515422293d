#include "core/EventMgr.h"

#include <cassert>

std::unique_ptr<IEventInfo>* EventMgr::Slot(EventIDEnum id) {
  const auto index = static_cast<size_t>(static_cast<int32_t>(id));
  assert(index < eventHandlerDict.size() && "event id outside EventIDEnum");
  return index < eventHandlerDict.size() ? &eventHandlerDict[index] : nullptr;
}

void EventMgr::ThrowKindMismatch(EventIDEnum id) {
  throw std::logic_error("事件 " + std::to_string(static_cast<int32_t>(id)) + " 已登记的回调类型与本次调用不同");
}

void EventMgr::ResetForTests() {
  for (auto& record : eventHandlerDict) record.reset();
}
