#include "content/AdContent.h"

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "engine/World.h"

void BuildAdManager(engine::World& world) {
  using namespace Vessa::AdFrame;
  // Once a manager runs, a later menu's copy would only remove itself again.
  if (AdMgr::hasInit()) return;
  world.CreateObject("AdMgr")->AddComponent<AdMgr>()->adParamSO = AdConfigAssets::LoadAdParams();
}
