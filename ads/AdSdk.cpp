/*
 * Keeps the ad unit ids of the record in use and answers each ad request by logging it, as the
 * default behaviour that derived adapters can override.
 */
#include "ads/AdSdk.h"

#include "engine/Log.h"
#include "engine/LogLine.h"

namespace Vessa::AdFrame {

void AdSdk::OnInit(std::shared_ptr<const AdParamScriptObject> param) {
  asset_ = std::move(param);
  if (const AdParam* p = adParam()) {
    appID = p->appID;
    BannerID = p->BannerId;
    OtherNativeID = p->OtherNativeId;
    PauseNativeID = p->PauseNativeId;
    ResultNativeID = p->ResultNativeId;
    RewardVideoID = p->RewardVideoId;
    InsertId = p->InsertId;
  }
  // Comes after the ids are copied, so an override can already read RewardVideoID.
  CreateVideoAD();
}

// The callback is not run here, so this default grants no reward.
void AdSdk::Reward(std::function<void()> rewardSuccess) {
  engine::Log::Info("请求调用激励视频 - 当前RewardVideoID===" + RewardVideoID);
}

void AdSdk::ShowBannerAd() {
  curBannerId = BannerID;
  engine::LogLine line;
  engine::Log::Info((line << "请求调用Banner - 当前BannerID===" << BannerID).text());
}

void AdSdk::ShowNativeAd(NativeType type) {
  switch (type) {
    case NativeType::Result: curNativeId = ResultNativeID; break;
    case NativeType::Pause: curNativeId = PauseNativeID; break;
    // Anything but Result and Pause uses the Other id.
    default: curNativeId = OtherNativeID; break;
  }
  engine::Log::Info("请求调用" + std::string(ToString(type)) + "原生 - 当前NativeID===" + curNativeId);
}

void AdSdk::ShowInsertAD() { engine::Log::Info("请求调用插屏"); }

}  // namespace Vessa::AdFrame
