#pragma once
// Admanager: the Android-app ad channel. It sends the configuration to the vendor component of the
// record's platform at start-up (event 95), and routes banner, native and rewarded-video requests
// to the vendor component of the channel the Android side reported (PlatformMessage::mChannel),
// where the channel table (VendorChannel) marks it an ad channel.
// Created by AndroidApkSdk on the ad manager's object; lives as long as that object.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ads/AdParam.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/VendorChannel.h"

namespace Vessa::AdFrame {

class Admanager : public engine::Component {
 public:
  static constexpr int EVENT_OnInit = VendorSDKComponent::EVENT_OnInit;
  static constexpr int EVENT_ADBANNER = VendorSDKComponent::EVENT_ADBANNER;
  static constexpr int EVENT_ADINSERT = VendorSDKComponent::EVENT_ADINSERT;
  static constexpr int EVENT_ADMODELVIEW = VIVOSDKComponent::EVENT_ADMODELVIEW;

  void OnInit(const AdParam& adParam);
  void showBannerAD(const std::string& bannerId);
  void showNativeAD(const std::string& nativeIds);
  // A video request waits this long (unscaled) for its reply before another may be sent.
  static constexpr double kVideoReplySeconds = 60;

  // Plays the rewarded video; `action` runs at most once, when the platform reports code 1. While
  // an earlier request waits for its reply (any code), the request is dropped with a log line.
  void WatchVideo(std::function<void()> action, const std::string& videoId);
  bool videoWaiting() const;
  void videoReward(const std::function<void()>& action);

  // While set, banner and native requests on the OPPO channel are dropped; nothing sets it here.
  engine::Ref<engine::Object> top;

 private:
  // One ad request to the vendor of an ad channel (on OPPO only while top is empty).
  void SendToChannel(const VendorChannel& channel, int event, const std::string& id);
  // The channel's published vendor component; a missing one is said once, then its requests drop.
  VendorSDKComponent* Vendor(const VendorChannel& channel);

  bool saidNoVendor_ = false;
  std::optional<int64_t> videoSentAt_;  // unscaled ticks of the request waiting for its reply
};

}  // namespace Vessa::AdFrame
