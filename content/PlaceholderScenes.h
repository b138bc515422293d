#pragma once
// InstallPlaceholderScenes: a small stand-in for the start scene (0 "Start") with a canvas, texts,
// buttons and a toggle, so the runner and its smoke script have something to click and check
// until the game's own start scene replaces it. Registered by InstallContent.
//
//   Canvas/Title "Start"
//   Canvas/Clock         the local date-time when the scene was built
//   Canvas/SoundToggle   writes the pref "PlaceholderSound" (1 on, 0 off)
//   Canvas/PauseBtn      time scale 0.01 and shows Canvas/PausePanel (inactive until then),
//                        whose ResumeBtn sets the time scale back to 1
//   Canvas/StartBtn      loads scene 1
namespace engine {
class World;
}  // namespace engine

void InstallPlaceholderScenes(engine::World& world);
