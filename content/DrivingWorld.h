#pragma once
// BuildDrivingWorld: the 3D world of the driving scene (scene 2, "Game"), added to the scene
// being built: the ground with walls along its edges ("Barriers") that the car cannot pass, a
// road of about 550 m with five bends, the player's vehicle "Player" (tag "Player", with its
// reset, which knows the road and the world's extent, and its controller carrying the road's
// centre line for the autopilot), the main camera chasing it, three arrival triggers
// "ArriveToast1".."ArriveToast3", the finish "FinishPos" with its trigger, the brake zone that
// stops the car past the line and the distance label, and the level's UI: the label
// "FinishText" with its arrow "FinishArrow" on a canvas of its own, and "ResetBtn" (with its
// cooldown image) and "TimeText".
// The driving scene's builder calls it once per load, passing the in-game window's object as
// `window` to hold ResetBtn and TimeText; without one they go on the level's canvas.
#include <vector>

#include "engine/Math.h"

namespace engine {
class Object;
class World;
}  // namespace engine

void BuildDrivingWorld(engine::World& world, engine::Object* window = nullptr);

// The road's centre line on the ground, from the start to past the finish, a point every 5 m.
const std::vector<engine::Vec3>& DrivingRoute();
// Where the finish stands: this far along the route.
float DrivingFinishDistance();
