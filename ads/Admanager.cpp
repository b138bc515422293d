#include "ads/Admanager.h"

#include <memory>

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "engine/Log.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"

namespace Vessa::AdFrame {

void Admanager::OnInit(const AdParam& adParam) {
  engine::Log::Info("Admanager OnInit");
  std::string json = AdConfigAssets::ToJsonText(adParam);
  // Start-up goes to the vendor of the configured platform, whatever channel the device reports.
  switch (adParam.platform) {
    case Platform::VivoApk:
      if (auto* vivo = GameEntry::VIVOSDK.get()) vivo->VIVOCommon(EVENT_OnInit, json);
      break;
    case Platform::OppoApk:
      if (auto* oppo = GameEntry::OPPOSDK.get()) oppo->OPPOCommon(EVENT_OnInit, json);
      break;
    case Platform::HuaweiApk:
      if (auto* huawei = GameEntry::HUAWEISDK.get()) huawei->HUAWEICommon(EVENT_OnInit, json);
      break;
    case Platform::XiaomiApk:
      if (auto* xiaomi = GameEntry::XiaoMiSDK.get()) xiaomi->XiaoMiCommon(EVENT_OnInit, json);
      break;
    default:
      break;
  }
}

void Admanager::showBannerAD(const std::string& bannerId) {
  engine::Log::Info("Admanager showBannerAD");
  SendToChannel(EVENT_ADBANNER, EVENT_ADBANNER, bannerId);
}

void Admanager::showNativeAD(const std::string& nativeIds) {
  engine::Log::Info("Admanager showNativeAD");
  SendToChannel(EVENT_ADINSERT, EVENT_ADMODELVIEW, nativeIds);
}

void Admanager::SendToChannel(int event, int vivoEvent, const std::string& id) {
  switch (PlatformMessage::mChannel) {
    case PlatformMessage::PLATFORM_OPPO:
      if (auto* oppo = GameEntry::OPPOSDK.get(); oppo && !top) oppo->OPPOCommon(event, id);
      break;
    case PlatformMessage::PLATFORM_VIVO:
      if (auto* vivo = GameEntry::VIVOSDK.get()) vivo->VIVOCommon(vivoEvent, id);
      break;
    case PlatformMessage::PLATFORM_HUAWEI:
      if (auto* huawei = GameEntry::HUAWEISDK.get()) huawei->HUAWEICommon(event, id);
      break;
    case PlatformMessage::PLATFORM_XiaoMi:
      if (auto* xiaomi = GameEntry::XiaoMiSDK.get()) xiaomi->XiaoMiCommon(event, id);
      break;
    default: break;  // editor, Ohayoo, HONOR: no ad channel
  }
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
  switch (PlatformMessage::mChannel) {
    case PlatformMessage::PLATFORM_OPPO:
      if (auto* oppo = GameEntry::OPPOSDK.get()) oppo->OPPOADVideoPlay(videoId, std::move(callback));
      break;
    case PlatformMessage::PLATFORM_VIVO:
      if (auto* vivo = GameEntry::VIVOSDK.get()) vivo->VIVOADVideoPlay(videoId, std::move(callback));
      break;
    case PlatformMessage::PLATFORM_HUAWEI:
      if (auto* huawei = GameEntry::HUAWEISDK.get()) huawei->HUAWEIADVideoPlay(videoId, std::move(callback));
      break;
    case PlatformMessage::PLATFORM_XiaoMi:
      if (auto* xiaomi = GameEntry::XiaoMiSDK.get()) xiaomi->XiaoMiADVideoPlay(videoId, std::move(callback));
      break;
    default:
      break;  // no video channel: the action never runs
  }
}

void Admanager::videoReward(const std::function<void()>& action) {
  engine::Log::Info("激励视频");
  if (action) action();
  // The one ad outcome the Android side reports: a rewarded video watched to its end.
  AdMgr::InvokeOnRewardFinish();
}

}  // namespace Vessa::AdFrame
