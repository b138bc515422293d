/*
 * Turns a Platform into its name with a switch that has no default branch, so a compiler with
 * switch warnings enabled can point out an enumerator added without a name. Other values drop past
 * the switch and give their number, so 11 reads "11".
 */
#include "ads/Platform.h"

namespace Vessa::AdFrame {

std::string ToString(Platform platform) {
  switch (platform) {
    case Platform::VivoRpk:
      return "VivoRpk";
    case Platform::VivoApk:
      return "VivoApk";
    case Platform::OppoRpk:
      return "OppoRpk";
    case Platform::OppoApk:
      return "OppoApk";
    case Platform::HuaweiRpk:
      return "HuaweiRpk";
    case Platform::HuaweiRpkTest:
      return "HuaweiRpkTest";
    case Platform::HuaweiApk:
      return "HuaweiApk";
    case Platform::XiaomiRpk:
      return "XiaomiRpk";
    case Platform::XiaomiApk:
      return "XiaomiApk";
    case Platform::Kuaishou:
      return "Kuaishou";
    case Platform::HonorRpk:
      return "HonorRpk";
  }
  return std::to_string(static_cast<int32_t>(platform));
}

}  // namespace Vessa::AdFrame
