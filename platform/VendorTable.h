#pragma once
// The channel table: one VendorChannel row per store channel, in the order of the channel
// constants (row i is channel i + 1). A new vendor is a row here and its component class.
// Constant data, read through VendorChannel.h's lookups; the registry sizes its array by it.
#include "engine/Object.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/VendorChannel.h"
#include "platform/XiaoMiSDKComponent.h"

// Adds a vendor's component to its boot-scene child.
template <class T>
inline VendorSDKComponent* AddVendorComponent(engine::Object& child) {
  return child.AddComponent<T>();
}

inline constexpr VendorChannel kVendorTable[] = {
    {.channel = PlatformMessage::PLATFORM_OPPO,
     .word = "OPPO",
     .entry = "OPPOSDK",
     .addComponent = &AddVendorComponent<OPPOSDKComponent>,
     .insterVideo = true,
     .adInitOnAgree = true,
     .splashAfterAdInit = true,
     .adChannel = true,
     .nativeAdEvent = VendorSDKComponent::EVENT_ADINSERT,
     .adsHeldWhileTop = true,
     .moreGamesButton = true,
     .switchMember = "oppo",
     .adviseImage = "oppoImage",
     .protocolImage = "oppopro",
     .storeLabel = "OPPO"},
    {.channel = PlatformMessage::PLATFORM_VIVO,
     .word = "VIVO",
     .entry = "VIVOSDK",
     .addComponent = &AddVendorComponent<VIVOSDKComponent>,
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
     .addComponent = &AddVendorComponent<HUAWEISDKComponent>,
     .login = true,
     .insterVideo = true,
     .adInitOnAgree = true,
     .loginBeforeMenu = true,
     .adChannel = true,
     .nativeAdEvent = VendorSDKComponent::EVENT_ADINSERT,
     .logOffButton = true,
     .switchMember = "hw",
     .adviseVariant = 2,
     .adviseImage = "hwImage",
     .protocolImage = "huaweipro",
     .storeLabel = "HUAWEI"},
    {.channel = PlatformMessage::PLATFORM_Ohayoo,
     .word = "Ohayoo",
     .entry = "OhayooSDK",
     .addComponent = &AddVendorComponent<OhayooSDKComponent>,
     .login = true,
     .nativeAdEvent = VendorSDKComponent::EVENT_ADINSERT,
     .switchMember = "hw",
     .adviseImage = "ohayooImage",
     .protocolImage = "ohayoopro",
     .storeLabel = "Ohayoo"},
    {.channel = PlatformMessage::PLATFORM_XiaoMi,
     .word = "XiaoMi",
     .entry = "XiaoMiSDK",
     .addComponent = &AddVendorComponent<XiaoMiSDKComponent>,
     .login = true,
     .adInitOnAgree = true,
     .adChannel = true,
     .nativeAdEvent = VendorSDKComponent::EVENT_ADINSERT,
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
     .nativeAdEvent = VendorSDKComponent::EVENT_ADINSERT,
     .switchMember = "hw"},
};
