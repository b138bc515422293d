#pragma once
// StartPageConfig: the configuration asset "广告参数SO" for the consent start pages and the privacy
// window, loaded by path by the page itself. The ad manager is not asked: these pages show before
// consent, and the manager starts the ad adapter and the ad-limit policy (with their requests) only
// once consent is there (AdMgr::StartWithConsent). Logs "广告参数SO没找到" and gives nullptr
// when the asset is missing or unreadable. Stateless.
#include <memory>

#include "ads/AdParamScriptObject.h"

class StartPageConfig {
 public:
  static std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> Load();
};
