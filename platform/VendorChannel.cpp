#include "platform/VendorChannel.h"

#include <cstddef>
#include <iterator>

#include "platform/PlatformMessage.h"
#include "platform/PlatformRegistry.h"

namespace {

template <auto* entry>
VendorSDKComponent* Published() {
  return entry->get();
}

constexpr int32_t kNative = VendorSDKComponent::EVENT_ADINSERT;
constexpr int32_t kVivoNative = VIVOSDKComponent::EVENT_ADMODELVIEW;

// Indexed by Vendor.
// clang-format off
constexpr VendorChannel kChannels[] = {
    // vendor         channel                          word      entry        published
    //   login  inster  agree  splash  login   ads    native       switch  variant advise image   protocol image
    //          video   ad     first   first
    {Vendor::OPPO,   PlatformMessage::PLATFORM_OPPO,   "OPPO",   "OPPOSDK",   &Published<&PlatformRegistry::OPPOSDK>,
       false, true,   true,  true,   false,  true,  kNative,     "oppo", 0,      "oppoImage",   "oppopro"},
    {Vendor::VIVO,   PlatformMessage::PLATFORM_VIVO,   "VIVO",   "VIVOSDK",   &Published<&PlatformRegistry::VIVOSDK>,
       false, true,   true,  true,   false,  true,  kVivoNative, "vivo", 1,      "vivoImage",   "vivopro"},
    {Vendor::HUAWEI, PlatformMessage::PLATFORM_HUAWEI, "HUAWEI", "HUAWEISDK", &Published<&PlatformRegistry::HUAWEISDK>,
       true,  true,   true,  false,  true,   true,  kNative,     "hw",   2,      "hwImage",     "huaweipro"},
    {Vendor::Ohayoo, PlatformMessage::PLATFORM_Ohayoo, "Ohayoo", "OhayooSDK", &Published<&PlatformRegistry::OhayooSDK>,
       true,  false,  false, false,  false,  false, kNative,     "hw",   0,      "ohayooImage", "ohayoopro"},
    {Vendor::XiaoMi, PlatformMessage::PLATFORM_XiaoMi, "XiaoMi", "XiaoMiSDK", &Published<&PlatformRegistry::XiaoMiSDK>,
       true,  false,  true,  false,  false,  true,  kNative,     "hw",   0,      "xiaomiImage", "xiaomipro"},
    {Vendor::HONOR,  PlatformMessage::PLATFORM_HONOR,  "HONOR",  "",          nullptr,
       true,  true,   true,  false,  false,  false, kNative,     "hw",   0,      "",            ""},
};
// clang-format on

constexpr bool IndexedByVendor() {
  for (size_t i = 0; i < std::size(kChannels); ++i)
    if (static_cast<size_t>(kChannels[i].vendor) != i) return false;
  return true;
}
static_assert(IndexedByVendor(), "kChannels is indexed by Vendor");

}  // namespace

const VendorChannel& VendorChannelOf(Vendor vendor) { return kChannels[static_cast<int>(vendor)]; }

const VendorChannel* FindVendorChannel(int32_t channel) {
  for (const VendorChannel& row : kChannels)
    if (row.channel == channel) return &row;
  return nullptr;
}

std::string_view SwitchMemberOf(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  return row ? row->switchMember : VendorChannelOf(Vendor::HUAWEI).switchMember;
}
