#include "startup/StartPageConfig.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"

std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> StartPageConfig::Load() {
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> config = Vessa::AdFrame::AdMgr::Instance()->adParamSO;
  if (!config) engine::Log::Error("广告参数SO没找到");
  return config;
}
