#pragma once
// Player: the player's health as a plain record. Nothing in the game creates or reads one yet.
#include <cstdint>

#include "level/PlayerUI.h"

struct Player {
  int32_t CurHealth = 0;
  int32_t MaxHealth = 0;
  PlayerUI playerUI;
};
