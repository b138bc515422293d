#pragma once
// CurrencyType: the player's three currencies; Power is the stamina that a level start spends.
#include <cstdint>

enum class CurrencyType : int32_t { Coin = 0, Power = 1, Diamond = 2 };
