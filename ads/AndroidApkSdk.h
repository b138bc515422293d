#pragma once
// AndroidApkSdk: the ad adapter of the four Android-app platforms. It forwards every request to
// the Android-app channel component Admanager, which it adds to its own object on first use and
// reuses ever after. Installed by AdMgr on its own object; lives as long as it.
#include "ads/AdSdk.h"
#include "ads/Admanager.h"
#include "engine/Handle.h"

namespace Vessa::AdFrame {

class AndroidApkSdk : public AdSdk {
 public:
  void OnInit(std::shared_ptr<const AdParamScriptObject> param) override;
  void CreateVideoAD() override {}
  void Reward(std::function<void()> rewardSuccess) override;
  void ShowBannerAd() override;
  void ShowNativeAd(NativeType type) override;

  // The channel component, created on first use.
  Admanager* AndroidApkMono();

 private:
  engine::Ref<Admanager> androidApkMono_;
};

}  // namespace Vessa::AdFrame
