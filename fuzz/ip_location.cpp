// The IP-location service's body, read by the region rule (AdLimit::GetLocationAndCheckLimit) as
// a finished request; the first byte picks the region list.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ads/AdLimit.h"
#include "fuzz/FuzzHost.h"

using Vessa::AdFrame::AdLimit;
using Vessa::AdFrame::AdLocal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  static AdLimit* limit = host.world.CreateObject("AdLimit")->AddComponent<AdLimit>();
  static constexpr AdLocal kLists[] = {AdLocal::少量地区屏蔽, AdLocal::少量地区屏蔽加部分屏蔽, AdLocal::大量地区屏蔽,
                                       static_cast<AdLocal>(2)};
  AdLimit::ResetSharedForTests();
  AdLimit::LimitLocationOpen = true;
  AdLimit::limitLocaltionType = kLists[size > 0 ? data[0] % 4 : 0];
  auto request = std::make_shared<engine::HttpRequest>();
  request->url = "https://127.0.0.1/getIp";
  request->done = true;
  request->result = engine::HttpResult::Success;
  request->status = 200;
  request->body.assign(fuzzing::AsText(data, size));
  limit->StartRoutine(limit->GetLocationAndCheckLimit(request));
  host.Frame(1 / 60.0);
  if (!AdLimit::isAdInit) __builtin_trap();  // a successful answer always counts as the lookup's
  return 0;
}
