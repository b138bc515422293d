#pragma once
// NativeType: the placement of a native ad. Passed by the placement components to the ad manager,
// which passes it on to the adapter.
#include <cstdint>
#include <string_view>

namespace Vessa::AdFrame {

enum class NativeType : int32_t { Other = 0, Pause = 1, Result = 2 };

// "Other", "Pause", "Result"; any other value reads as "Other", as the adapters treat it.
std::string_view ToString(NativeType type);

}  // namespace Vessa::AdFrame
