/*
 * Finds the record slot behind an event id and reports callers' mistakes for the templates in the
 * header. Registering, removing and raising all reach their record through Slot, so an id is
 * range-checked before any record is touched.
 */
#include "core/EventMgr.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"

std::unique_ptr<IEventInfo>* EventMgr::Slot(EventIDEnum id) {
  // A negative id turns into a huge size_t, so the single upper-bound test rejects it as well: -1
  // fails just as 16 does.
  const auto index = static_cast<size_t>(static_cast<int32_t>(id));
  if (index < eventHandlerDict.size()) return &eventHandlerDict[index];
  // Said once per id: a caller that keeps using it would otherwise fill the log every frame.
  const int32_t value = static_cast<int32_t>(id);
  if (std::find(reportedOutside.begin(), reportedOutside.end(), value) == reportedOutside.end()) {
    reportedOutside.push_back(value);
    ProgrammingError("事件 " + std::to_string(value) + " 不在 EventIDEnum 中，不登记也不执行任何回调");
  }
  return nullptr;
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
  reportedOutside.clear();
}
