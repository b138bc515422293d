#pragma once
// AdSdk: the base of the ad adapters, a component on the ad manager's object installed once for
// the configured platform and living as long as that object. It keeps the ad unit ids of the
// record in use and, by default, only records and logs each request (the quick-app adapters add
// nothing to that). Called by AdMgr only.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdParamScriptObject.h"
#include "ads/NativeType.h"
#include "engine/Component.h"

namespace Vessa::AdFrame {

class AdSdk : public engine::Component {
 public:
  virtual void OnInit(std::shared_ptr<const AdParamScriptObject> param);
  virtual void Login() {}
  virtual void CreateVideoAD() {}
  virtual void Reward(std::function<void()> rewardSuccess);
  virtual void ShowBannerAd();
  virtual void ShowNativeAd(NativeType type);
  virtual void ShowInsertAD();

  // The record in use; nullptr before OnInit.
  const AdParam* adParam() const { return asset_ ? &asset_->GetAdParam() : nullptr; }

  std::string appID;
  std::string BannerID;
  std::string OtherNativeID;
  std::string PauseNativeID;
  std::string ResultNativeID;
  std::string RewardVideoID;
  std::string InsertId;
  std::string curNativeId;
  std::string curBannerId;

 private:
  std::shared_ptr<const AdParamScriptObject> asset_;
};

}  // namespace Vessa::AdFrame
