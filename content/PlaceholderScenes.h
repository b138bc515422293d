#pragma once
// InstallPlaceholderScenes: three small stand-in scenes (0 "Start", 1 "Menu", 2 "Game") with a
// canvas, texts, buttons and a toggle, so the runner and its smoke script have something to
// click and check until the game's own scenes replace them. Registered by InstallContent.
//
//   Start: Canvas/Title "Start", Canvas/StartBtn -> Menu
//   Menu:  Canvas/Title "Menu", Canvas/PlayBtn -> Game, Canvas/SoundToggle (pref "PlaceholderSound")
//   Game:  Canvas/Title "Game", Canvas/Clock (local time at load), Canvas/PauseBtn -> time scale
//          0.01 and Canvas/PausePanel (inactive until paused) with ResumeBtn, Canvas/BackBtn -> Menu
namespace engine {
class World;
}  // namespace engine

void InstallPlaceholderScenes(engine::World& world);
