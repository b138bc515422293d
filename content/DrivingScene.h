#pragma once
// BuildDrivingScene: the driving scene (scene 2, "Game"). It carries the managers UIMgr and
// ScenarioMgr, the in-game group "InGameGroup" with the in-game window "InGameWnd" ("PauseBtn")
// and the pause window "PauseWnd" ("continueGameButton", "restartGameButton",
// "returnToMainMenuButton"), and the level's 3D world and controls (BuildDrivingWorld). The first
// load's group persists; later loads' copies remove themselves, while the level is rebuilt on
// every load.
namespace engine {
class World;
}  // namespace engine

void BuildDrivingScene(engine::World& world);
