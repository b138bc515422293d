/*
 * Keeps the constant table of build targets and finds a row by its Platform value. The enumerator
 * serves directly as the array index, so a compile-time check ties the order of the rows to the
 * enumeration. FindBuildTarget guards the range at run time, and ToString relies on it, falling
 * back to the number when there is no row. Every row also carries a function pointer that adds the
 * matching adapter to the object it is given.
 */
#include "ads/BuildTarget.h"

#include <iterator>
#include <string>

#include "ads/AndroidApkSdk.h"
#include "ads/HonorRpkSDK.h"
#include "ads/HuaweiRpkSDK.h"
#include "ads/KwaiSDK.h"
#include "ads/OppoRpkSDK.h"
#include "ads/VivoRpkSDK.h"
#include "ads/XiaomiRpkSDK.h"
#include "engine/Object.h"
#include "platform/PlatformMessage.h"

namespace Vessa::AdFrame {

namespace {

// One instantiation per adapter class gives the rows function pointers of a single type, since
// each new component is returned as its AdSdk base.
template <class T>
AdSdk* Install(engine::Object& manager) {
  return manager.AddComponent<T>();
}

using P = Platform;
using M = PlatformMessage;

// Indexed by Platform.
constexpr BuildTarget kTargets[] = {
    {.platform = P::VivoRpk,
     .name = "VivoRpk",
     .installAdapter = &Install<VivoRpkSDK>,
     .vendorChannel = M::PLATFORM_VIVO,
     .consentAsked = true,
     .hidesPrivacyButton = true},
    {.platform = P::VivoApk,
     .name = "VivoApk",
     .installAdapter = &Install<AndroidApkSdk>,
     .vendorChannel = M::PLATFORM_VIVO,
     .sendsConfiguration = true},
    {.platform = P::OppoRpk,
     .name = "OppoRpk",
     .installAdapter = &Install<OppoRpkSDK>,
     .vendorChannel = M::PLATFORM_OPPO},
    {.platform = P::OppoApk,
     .name = "OppoApk",
     .installAdapter = &Install<AndroidApkSdk>,
     .vendorChannel = M::PLATFORM_OPPO,
     .sendsConfiguration = true,
     .moreGamesButton = true},
    {.platform = P::HuaweiRpk,
     .name = "HuaweiRpk",
     .installAdapter = &Install<HuaweiRpkSDK>,
     .vendorChannel = M::PLATFORM_HUAWEI,
     .logOffButton = true},
    {.platform = P::HuaweiRpkTest,
     .name = "HuaweiRpkTest",
     .installAdapter = &Install<HuaweiRpkSDK>,
     .vendorChannel = M::PLATFORM_HUAWEI,
     .otherNativeRefusal = "HuaweiRpkTest",
     .bannerButtonOnce = true},
    {.platform = P::HuaweiApk,
     .name = "HuaweiApk",
     .installAdapter = &Install<AndroidApkSdk>,
     .vendorChannel = M::PLATFORM_HUAWEI,
     .sendsConfiguration = true,
     .logOffButton = true},
    {.platform = P::XiaomiRpk,
     .name = "XiaomiRpk",
     .installAdapter = &Install<XiaomiRpkSDK>,
     .vendorChannel = M::PLATFORM_XiaoMi},
    {.platform = P::XiaomiApk,
     .name = "XiaomiApk",
     .installAdapter = &Install<AndroidApkSdk>,
     .vendorChannel = M::PLATFORM_XiaoMi,
     .sendsConfiguration = true},
    {.platform = P::Kuaishou, .name = "Kuaishou", .installAdapter = &Install<KwaiSDK>},
    {.platform = P::HonorRpk,
     .name = "HonorRpk",
     .installAdapter = &Install<HonorRpkSDK>,
     .vendorChannel = M::PLATFORM_HONOR},
};

// Compares every row's key with its position, for example row 3 must hold OppoApk.
constexpr bool IndexedByPlatform() {
  for (size_t i = 0; i < std::size(kTargets); ++i)
    if (static_cast<size_t>(kTargets[i].platform) != i) return false;
  return true;
}
// Swapping two rows, or leaving one out in the middle, stops the build here instead of giving a
// platform its neighbour's settings.
static_assert(IndexedByPlatform(), "kTargets is indexed by Platform");

}  // namespace

const BuildTarget* FindBuildTarget(Platform platform) {
  // The signed type keeps a negative stored value negative, so the range test rejects it; with 11
  // rows, 0 to 10 pass.
  const auto index = static_cast<int32_t>(platform);
  if (index < 0 || index >= static_cast<int32_t>(std::size(kTargets))) return nullptr;
  // Points into the constant table, so callers may keep the pointer and must not free it.
  return &kTargets[index];
}

std::string ToString(Platform platform) {
  if (const BuildTarget* target = FindBuildTarget(platform)) return std::string(target->name);
  return std::to_string(static_cast<int32_t>(platform));
}

}  // namespace Vessa::AdFrame
