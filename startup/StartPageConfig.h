#pragma once
// StartPageConfig: the configuration asset "广告参数SO" for the consent start pages and the privacy
// window. They take it from the ad manager, which loads it by that path and is started here if it
// is not running yet: a consent build's first scene starts the manager, so that the consent it
// records for a VivoRpk build is stored before the page asks for one. Logs "广告参数SO没找到" and
// gives nullptr when the asset is missing. Stateless.
#include <memory>

#include "ads/AdParamScriptObject.h"

class StartPageConfig {
 public:
  static std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> Load();
};
