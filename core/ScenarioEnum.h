#pragma once
// ScenarioEnum: the game's three scenes. The value is also the scene's index in the host's scene
// list (0 the start scene, 1 the menu, 2 the driving level).
#include <cstdint>

enum class ScenarioEnum : int32_t { Default = 0, Menu = 1, Scene = 2 };

// The scene's index in the host's scene list.
constexpr int SceneIndex(ScenarioEnum scene) { return static_cast<int>(scene); }
