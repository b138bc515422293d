// A stored "behavior_data" record (GameBehaviorMgr::BehaviorData::FromJson); what it reads must
// write back and read again as the same counters.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzHost.h"
#include "report/GameBehaviorMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Data = GameBehaviorMgr::BehaviorData;
  auto parsed = Data::FromJson(fuzzing::AsText(data, size));
  if (!parsed) return 0;
  auto again = Data::FromJson(parsed->ToJson());
  if (!again || !(*again == *parsed)) __builtin_trap();
  return 0;
}
