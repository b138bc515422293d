/*
 * Each ad request and start-up call is handed to one channel component, which AndroidApkMono adds
 * to the adapter's object the first time it is needed. Where the AdSdk base step is called, it
 * runs before the hand-over.
 */
#include "ads/AndroidApkSdk.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace Vessa::AdFrame {

Admanager* AndroidApkSdk::AndroidApkMono() {
  if (Admanager* existing = androidApkMono_.get()) return existing;
  Admanager* created = object().AddComponent<Admanager>();
  androidApkMono_ = created;
  return created;
}

void AndroidApkSdk::OnInit(std::shared_ptr<const AdParamScriptObject> param) {
  AdSdk::OnInit(std::move(param));
  engine::Log::Info("Android Sdk OnInit");
  // Without a record nothing is sent and the component is not created here; a later ad request
  // then creates it.
  if (const AdParam* p = adParam()) AndroidApkMono()->OnInit(*p);
}

void AndroidApkSdk::ShowBannerAd() {
  AdSdk::ShowBannerAd();
  AndroidApkMono()->showBannerAD(BannerID);
}

void AndroidApkSdk::ShowNativeAd(NativeType type) {
  AdSdk::ShowNativeAd(type);
  // The channel receives only the id; the type goes no further than the base call above.
  AndroidApkMono()->showNativeAD(curNativeId);
}

void AndroidApkSdk::Reward(std::function<void()> rewardSuccess) {
  CreateVideoAD();
  AndroidApkMono()->WatchVideo(std::move(rewardSuccess), RewardVideoID);
}

}  // namespace Vessa::AdFrame
