/*
 * Passes on what AdConfigAssets loads, null included, and adds an error line of its own for null.
 */
#include "startup/StartPageConfig.h"

#include "ads/AdConfigAssets.h"
#include "engine/Log.h"

std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> StartPageConfig::Load() {
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> config = Vessa::AdFrame::AdConfigAssets::LoadAdParams();
  if (!config) engine::Log::Error("广告参数SO没找到");
  return config;
}
