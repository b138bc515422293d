#pragma once
// BuildDrivingScene: the driving scene (scene 2, "Game"). It carries the managers UIMgr and
// ScenarioMgr, the in-game group "InGameGroup" with the in-game window "InGameWnd" ("PauseBtn")
// and the pause window "PauseWnd" ("continueGameButton", "restartGameButton",
// "returnToMainMenuButton"), the level's 3D world and controls (BuildDrivingWorld), and the
// level's HUD "LevelHud/LevelControls" with the touch controls "SteerLeft", "SteerRight", "Brake"
// and "Accelerator" (DrivingControls), the reset button above the pedals and the
// "Speedometer". The first load's group persists; later loads' copies remove themselves, while
// the level is rebuilt on every load.
namespace engine {
class World;
}  // namespace engine

void BuildDrivingScene(engine::World& world);
