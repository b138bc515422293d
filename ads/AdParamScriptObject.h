#pragma once
// AdParamScriptObject: the configuration asset "广告参数SO", the per-target AdParam records and the
// index of the one in use. Loaded once by the ad manager (AdConfigAssets::LoadAdParams) and shared,
// read-only, by the manager, the adapter, the policy and the start pages for the whole process.
#include <cassert>
#include <cstdint>
#include <vector>

#include "ads/AdParam.h"

namespace Vessa::AdFrame {

struct AdParamScriptObject {
  std::vector<AdParam> adParams{AdParam{}};
  int32_t currentParamIndex = 0;

  // The record in use. The loader only hands out assets whose index is inside the list.
  const AdParam& GetAdParam() const {
    assert(currentParamIndex >= 0 && static_cast<size_t>(currentParamIndex) < adParams.size());
    return adParams[static_cast<size_t>(currentParamIndex)];
  }
  AdParam& GetAdParam() {
    assert(currentParamIndex >= 0 && static_cast<size_t>(currentParamIndex) < adParams.size());
    return adParams[static_cast<size_t>(currentParamIndex)];
  }
};

}  // namespace Vessa::AdFrame
