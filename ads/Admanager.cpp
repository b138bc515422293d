#include "ads/Admanager.h"

#include <cstdint>
#include <memory>

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "engine/Log.h"
#include "platform/PlatformMessage.h"
#include "platform/VendorSDKComponent.h"

namespace Vessa::AdFrame {

namespace {

// The Android-app builds of the ad framework and the channel whose vendor takes their configuration.
struct ApkBuild {
  Platform platform;
  int32_t channel;
};
constexpr ApkBuild kApkBuilds[] = {
    {Platform::VivoApk, PlatformMessage::PLATFORM_VIVO},
    {Platform::OppoApk, PlatformMessage::PLATFORM_OPPO},
    {Platform::HuaweiApk, PlatformMessage::PLATFORM_HUAWEI},
    {Platform::XiaomiApk, PlatformMessage::PLATFORM_XiaoMi},
};

// The reported channel's row where it is an ad channel; null on the editor, Ohayoo and HONOR.
const VendorChannel* ReportedAdChannel() {
  const VendorChannel* channel = FindVendorChannel(PlatformMessage::mChannel);
  return channel && channel->adChannel ? channel : nullptr;
}

}  // namespace

void Admanager::OnInit(const AdParam& adParam) {
  engine::Log::Info("Admanager OnInit");
  std::string json = AdConfigAssets::ToJsonText(adParam);
  // Start-up goes to the vendor of the configured platform, whatever channel the device reports.
  for (const ApkBuild& build : kApkBuilds) {
    if (build.platform != adParam.platform) continue;
    if (const VendorChannel* channel = FindVendorChannel(build.channel))
      if (VendorSDKComponent* vendor = channel->component()) vendor->Common(EVENT_OnInit, json);
  }
}

void Admanager::showBannerAD(const std::string& bannerId) {
  engine::Log::Info("Admanager showBannerAD");
  if (const VendorChannel* channel = ReportedAdChannel()) SendToChannel(*channel, EVENT_ADBANNER, bannerId);
}

void Admanager::showNativeAD(const std::string& nativeIds) {
  engine::Log::Info("Admanager showNativeAD");
  if (const VendorChannel* channel = ReportedAdChannel()) SendToChannel(*channel, channel->nativeAdEvent, nativeIds);
}

void Admanager::SendToChannel(const VendorChannel& channel, int event, const std::string& id) {
  if (channel.channel == PlatformMessage::PLATFORM_OPPO && top) return;
  if (VendorSDKComponent* vendor = channel.component()) vendor->Common(event, id);
}

void Admanager::WatchVideo(std::function<void()> action, const std::string& videoId) {
  engine::Log::Info("观看视频");
  // The reward is granted once per request, on code 1 only, even if a vendor reported twice.
  auto pending = std::make_shared<std::function<void()>>(std::move(action));
  auto granted = std::make_shared<bool>(false);
  engine::Ref<Admanager> self(this);
  std::function<void(int)> callback = [self, pending, granted](int code) {
    if (code != 1 || *granted) return;
    Admanager* channel = self.get();
    if (!channel) return;
    *granted = true;
    channel->videoReward(*pending);
  };
  // Without a video channel the action never runs.
  if (const VendorChannel* channel = ReportedAdChannel())
    if (VendorSDKComponent* vendor = channel->component())
      vendor->Send(VendorSDKComponent::Request::ADVideo, videoId, std::move(callback));
}

void Admanager::videoReward(const std::function<void()>& action) {
  engine::Log::Info("激励视频");
  if (action) action();
  // The one ad outcome the Android side reports: a rewarded video watched to its end.
  AdMgr::InvokeOnRewardFinish();
}

}  // namespace Vessa::AdFrame
