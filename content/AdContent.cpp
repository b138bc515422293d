#include "content/AdContent.h"

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "core/TypeName.h"
#include "engine/Assets.h"
#include "engine/World.h"

void RegisterAdTemplates() {
  using Vessa::AdFrame::AdMgr;
  engine::Assets::RegisterTemplate("Singleton/" + TypeName<AdMgr>(), [](engine::World& world) {
    engine::Object* object = world.CreateObject("AdMgr");
    AdMgr* manager = object->AddComponent<AdMgr>();
    manager->adParamSO = Vessa::AdFrame::AdConfigAssets::LoadAdParams();
    return object;
  });
}
