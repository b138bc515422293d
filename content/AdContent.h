#pragma once
// The ad manager as a shipped build places it: an object "AdMgr" at the top of the menu scene whose
// manager has its configuration "广告参数SO" set before it starts, so it never looks the asset up
// itself (nor warns that it was not given one). The start pages start it as soon as consent is
// there, so that its lookups have begun before the first menu decides on its treasure button; the
// menu's is for a start that did not (a test's scene, a start page without one). Once a manager
// runs, later menus place none. Called first by the menu scene's builder, before anything that
// asks for an ad.
namespace engine {
class World;
}  // namespace engine

void BuildAdManager(engine::World& world);
