#pragma once
// AdParam: the ad configuration of one build target (platform, ad unit ids, compliance texts,
// ad-limit policy and its parameters, attribution identifiers). Plain data owned by its
// AdParamScriptObject; readers keep the asset and never modify it. Its JSON form is a wire format
// (event 95 to the Android side), read and written by AdConfigAssets (ParseAdParams, ToJson).
#include <string>

#include "ads/AdConfigEnums.h"
#include "ads/AdLimitPara.h"
#include "ads/Platform.h"
#include "ads/StartAllData.h"

namespace Vessa::AdFrame {

struct AdParam {
  std::string projectName;
  Platform platform = Platform::VivoRpk;
  std::string appID;
  StartAllData startAllData;
  std::string SplashId = "SplashId";
  std::string BannerId = "BannerId";
  std::string RewardVideoId = "RewardVideoId";
  std::string OtherNativeId = "OtherNativeId";
  std::string PauseNativeId = "PauseNativeId";
  std::string ResultNativeId = "ResultNativeId";
  std::string InsertId = "InsertId";
  // Members named after their types (the record's field names): the types are written qualified.
  Vessa::AdFrame::AdLimitPara AdLimitPara;
  AdLimitType ADLimitType = AdLimitType::正常屏蔽;
  std::string Quill_PKG;
  std::string Sorrel;
  Vessa::AdFrame::PackType PackType = Vessa::AdFrame::PackType::正常包;
  std::string PuryingPackName = "com.velkor.drive.huawei";
  std::string PuryingAppID = "C100246813";
  friend bool operator==(const AdParam&, const AdParam&) = default;
};

}  // namespace Vessa::AdFrame
