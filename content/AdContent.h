#pragma once
// The ad manager as a shipped build places it: an object "AdMgr" at the top of the menu scene whose
// manager has its configuration "广告参数SO" set before it starts, so it never looks the asset up
// itself (nor warns that it was not given one). The menu comes after consent, so this is where the
// ad framework starts; that manager then lives for the process, and a later menu load places no
// copy once a manager runs. Called first by the menu scene's builder, before anything that asks
// for an ad.
namespace engine {
class World;
}  // namespace engine

void BuildAdManager(engine::World& world);
