#pragma once
// The enumerations of the ad configuration records besides Platform: the kind of package, the
// ad-limit policy to install, the region list of the region rule and the age advisory level.
// Stored as 32-bit integers in the configuration asset and in its wire form; a stored value outside
// an enumeration is kept as it is (the readers have a fallback for it).
#include <cstdint>

namespace Vessa::AdFrame {

enum class PackType : int32_t {
  正常包 = 0,  // normal package
  买量包 = 1,  // paid-acquisition package
};

enum class AdLimitType : int32_t {
  正常屏蔽 = 0,  // NomalAdLimit
  Tarsk开关屏蔽 = 1,
  Quenby开关屏蔽 = 2,
  Morrow开关屏蔽 = 3,
};

// There is no value 2.
enum class AdLocal : int32_t {
  少量地区屏蔽 = 0,
  少量地区屏蔽加部分屏蔽 = 1,
  大量地区屏蔽 = 3,
};

enum class Age : int32_t { Age_8 = 0, Age_12 = 1, Age_16 = 2 };

}  // namespace Vessa::AdFrame
