#include "platform/VendorChannel.h"

#include <cassert>
#include <iterator>

#include "engine/Object.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/PlatformRegistry.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace {

template <class T>
VendorSDKComponent* Add(engine::Object& child) {
  return child.AddComponent<T>();
}

constexpr int32_t kNative = VendorSDKComponent::EVENT_ADINSERT;

// In the order of the channel constants: row i is channel i + 1.
constexpr VendorChannel kChannels[] = {
    {.channel = PlatformMessage::PLATFORM_OPPO,
     .word = "OPPO",
     .entry = "OPPOSDK",
     .addComponent = &Add<OPPOSDKComponent>,
     .insterVideo = true,
     .adInitOnAgree = true,
     .splashAfterAdInit = true,
     .adChannel = true,
     .nativeAdEvent = kNative,
     .adsHeldWhileTop = true,
     .moreGamesButton = true,
     .switchMember = "oppo",
     .adviseImage = "oppoImage",
     .protocolImage = "oppopro",
     .storeLabel = "OPPO"},
    {.channel = PlatformMessage::PLATFORM_VIVO,
     .word = "VIVO",
     .entry = "VIVOSDK",
     .addComponent = &Add<VIVOSDKComponent>,
     .insterVideo = true,
     .adInitOnAgree = true,
     .splashAfterAdInit = true,
     .adChannel = true,
     .nativeAdEvent = VIVOSDKComponent::EVENT_ADMODELVIEW,
     .switchMember = "vivo",
     .adviseVariant = 1,
     .adviseImage = "vivoImage",
     .protocolImage = "vivopro",
     .storeLabel = "vivo"},
    {.channel = PlatformMessage::PLATFORM_HUAWEI,
     .word = "HUAWEI",
     .entry = "HUAWEISDK",
     .addComponent = &Add<HUAWEISDKComponent>,
     .login = true,
     .insterVideo = true,
     .adInitOnAgree = true,
     .loginBeforeMenu = true,
     .adChannel = true,
     .nativeAdEvent = kNative,
     .logOffButton = true,
     .switchMember = "hw",
     .adviseVariant = 2,
     .adviseImage = "hwImage",
     .protocolImage = "huaweipro",
     .storeLabel = "HUAWEI"},
    {.channel = PlatformMessage::PLATFORM_Ohayoo,
     .word = "Ohayoo",
     .entry = "OhayooSDK",
     .addComponent = &Add<OhayooSDKComponent>,
     .login = true,
     .nativeAdEvent = kNative,
     .switchMember = "hw",
     .adviseImage = "ohayooImage",
     .protocolImage = "ohayoopro",
     .storeLabel = "Ohayoo"},
    {.channel = PlatformMessage::PLATFORM_XiaoMi,
     .word = "XiaoMi",
     .entry = "XiaoMiSDK",
     .addComponent = &Add<XiaoMiSDKComponent>,
     .login = true,
     .adInitOnAgree = true,
     .adChannel = true,
     .nativeAdEvent = kNative,
     .switchMember = "hw",
     .adviseImage = "xiaomiImage",
     .protocolImage = "xiaomipro",
     .storeLabel = "XiaoMi"},
    // No boot scene publishes HONOR: no chain, no ad channel, no images.
    {.channel = PlatformMessage::PLATFORM_HONOR,
     .word = "HONOR",
     .login = true,
     .insterVideo = true,
     .adInitOnAgree = true,
     .nativeAdEvent = kNative,
     .switchMember = "hw"},
};
static_assert(std::size(kChannels) == kVendorCount, "kVendorCount counts the rows");

constexpr bool InChannelOrder() {
  for (size_t i = 0; i < std::size(kChannels); ++i) {
    const VendorChannel& row = kChannels[i];
    if (row.channel != static_cast<int32_t>(i) + 1) return false;
    if (row.published() != (row.addComponent != nullptr)) return false;
  }
  return true;
}
static_assert(InChannelOrder(), "row i is channel i + 1, and a published row says how to add its component");

}  // namespace

VendorSDKComponent* VendorChannel::component() const { return PlatformRegistry::Vendor(*this); }

std::span<const VendorChannel> VendorChannels() { return kChannels; }

const VendorChannel* FindVendorChannel(int32_t channel) {
  if (channel < 1 || channel > static_cast<int32_t>(std::size(kChannels))) return nullptr;
  return &kChannels[channel - 1];
}

const VendorChannel& VendorChannelOf(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  assert(row && "no vendor row for this channel");
  return *row;
}

size_t VendorIndexOf(const VendorChannel& row) { return static_cast<size_t>(&row - kChannels); }

std::string_view SwitchMemberOf(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  return row ? row->switchMember : VendorChannelOf(PlatformMessage::PLATFORM_HUAWEI).switchMember;
}
