#pragma once
// Platform: the build target of the ad framework, chosen by the configuration record in use. Read by
// the ad manager (which adapter to install), the placement components and the store buttons.
#include <cstdint>
#include <string>

namespace Vessa::AdFrame {

enum class Platform : int32_t {
  VivoRpk = 0,
  VivoApk = 1,
  OppoRpk = 2,
  OppoApk = 3,
  HuaweiRpk = 4,
  HuaweiRpkTest = 5,
  HuaweiApk = 6,
  XiaomiRpk = 7,
  XiaomiApk = 8,
  Kuaishou = 9,
  HonorRpk = 10,
};

// The enumerator's name ("VivoRpk"; the build-target table's); a value outside the enumeration gives
// its number.
std::string ToString(Platform platform);

}  // namespace Vessa::AdFrame
