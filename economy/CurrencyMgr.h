#pragma once
// CurrencyMgr: the currency store. It holds the amounts of coins, stamina and diamonds (32-bit),
// loaded from the preference store before its first operation and written back on every change
// ("CurrentCoinNum", "CurrentPowerNum", "CurrentDiamondNum"), and raises one change event per
// currency. A spend that lacks the amount can prompt the player to watch a rewarded video for the
// currency's bonus. Static, for the process; main thread only. Amounts saturate at the 32-bit
// limits instead of wrapping.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/EventHandler.h"
#include "economy/CurrencyType.h"
#include "engine/ProcessState.h"

class CurrencyMgr {
 public:
  // Only Coin, Power and Diamond are valid here; another value is a programming error.
  static int32_t GetCurrency(CurrencyType type);
  // Stores, persists and announces a new amount; the current amount itself changes nothing.
  static void SetCurrency(CurrencyType type, int32_t value);
  // "金币", "体力", "钻石"; "资源" for any other value.
  static std::string_view GetCurrencyName(CurrencyType type);
  // The reward bonus: 1000, 5, 50; 1 for any other value.
  static int32_t GetCurrencyAddNum(CurrencyType type);

  // Spends when the amount is at least _consumeNum (a negative spend adds). Otherwise returns
  // false, after showing the shortage prompt when _hasTip is set; a video watched from it grants
  // the bonus but does not repeat the spend.
  static bool TryConsumeResourceHasTip(CurrencyType _type, int32_t _consumeNum, bool _hasTip);

  // Asks for a rewarded video; a completed one adds the currency's bonus and shows "获得".
  static void WatchVideoForBonus(CurrencyType type);

  // Raised after the amount of that currency has changed. Subscribe with Add, unsubscribe with
  // Remove (the handler equal to the one given: same object, same operation).
  static inline HandlerList<> OnCoinChange;
  static inline HandlerList<> OnPowerChange;
  static inline HandlerList<> OnDiamondChange;
  // The change event of a currency; nullptr for a value outside the three.
  static HandlerList<>* OnChange(CurrencyType type);

  // Unloads the amounts (the next operation reads the preference store again) and drops every
  // subscriber.
  static void ResetForTests();

 private:
  static void EnsureLoaded();
  static void Grant(CurrencyType type);

  static inline std::array<int32_t, 3> currencyDict{};
  static inline bool loaded = false;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
