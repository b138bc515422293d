#pragma once
// ResetGameStateForTests: returns every process-wide state of the game (registries, the ad
// manager's and policies' statics, the event bus, the currency store, the platform info) to its
// start values, so that a test can play several runs of the game in one process as if each were a
// fresh start. The game itself never calls it.
void ResetGameStateForTests();
