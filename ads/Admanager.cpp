#include "ads/Admanager.h"

#include <cstdint>
#include <memory>

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "ads/BuildTarget.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "platform/PlatformMessage.h"
#include "platform/VendorSDKComponent.h"

namespace Vessa::AdFrame {

namespace {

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
  const BuildTarget* target = FindBuildTarget(adParam.platform);
  if (!target || !target->sendsConfiguration) return;
  if (const VendorChannel* channel = FindVendorChannel(target->vendorChannel))
    if (VendorSDKComponent* vendor = Vendor(*channel)) vendor->Common(EVENT_OnInit, json);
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
  if (channel.adsHeldWhileTop && top) return;
  if (VendorSDKComponent* vendor = Vendor(channel)) vendor->Common(event, id);
}

VendorSDKComponent* Admanager::Vendor(const VendorChannel& channel) {
  VendorSDKComponent* vendor = channel.component();
  if (!vendor && !saidNoVendor_) {
    saidNoVendor_ = true;
    engine::Log::Warning("Admanager: GameEntry." + std::string(channel.entry) +
                         " is empty (no boot entry published it); its ad requests are dropped (said once)");
  }
  return vendor;
}

bool Admanager::videoWaiting() const {
  return videoSentAt_ &&
         engine::host().clock.unscaledTicks() - *videoSentAt_ < engine::FrameClock::ToTicks(kVideoReplySeconds);
}

void Admanager::WatchVideo(std::function<void()> action, const std::string& videoId) {
  engine::Log::Info("观看视频");
  // A second press before the video is up would send a second request whose reply replaces the
  // first one's callback: the video already asked for is the one that pays.
  if (videoWaiting()) {
    engine::Log::Info("激励视频已在请求中，本次请求不发送");
    return;
  }
  // The reward is granted once per request, on code 1 only, even if a vendor reported twice.
  auto pending = std::make_shared<std::function<void()>>(std::move(action));
  auto granted = std::make_shared<bool>(false);
  engine::Ref<Admanager> self(this);
  std::function<void(int)> callback = [self, pending, granted](int code) {
    Admanager* channel = self.get();
    if (!channel) return;
    channel->videoSentAt_.reset();
    if (code != 1 || *granted) return;
    *granted = true;
    channel->videoReward(*pending);
  };
  // Without a video channel the action never runs.
  if (const VendorChannel* channel = ReportedAdChannel())
    if (VendorSDKComponent* vendor = Vendor(*channel)) {
      videoSentAt_ = engine::host().clock.unscaledTicks();
      vendor->Send(VendorSDKComponent::Request::ADVideo, videoId, std::move(callback));
    }
}

void Admanager::videoReward(const std::function<void()>& action) {
  engine::Log::Info("激励视频");
  if (action) action();
  // The one ad outcome the Android side reports: a rewarded video watched to its end.
  AdMgr::InvokeOnRewardFinish();
}

}  // namespace Vessa::AdFrame
