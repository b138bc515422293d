/*
 * Keeps the three amounts in a process-wide cache over the preference store and pays out video
 * bonuses. Reads and writes pass Checked and then EnsureLoaded, so the array is indexed only by a
 * valid currency and is filled before use. Spending and granting both end in SetCurrency, which
 * updates the cache, the preference and the subscribers in that order.
 */
#include "economy/CurrencyMgr.h"

#include <cassert>
#include <limits>

#include "ads/AdMgr.h"
#include "core/SoundCues.h"
#include "engine/Host.h"
#include "uiframework/HUDMgr.h"

namespace {
struct CurrencyInfo {
  std::string_view name;
  int32_t bonus;
  const char* key;
  int32_t initial;  // the amount while the key is absent
};

// Rows are found by the enum's numeric value, so they must stay in the order Coin, Power, Diamond;
// currencyDict shares the same index.
constexpr std::array<CurrencyInfo, 3> kCurrencies{{
    {"金币", 1000, "CurrentCoinNum", 1000},
    {"体力", 5, "CurrentPowerNum", 999},
    {"钻石", 50, "CurrentDiamondNum", 100},
}};

bool IsValid(CurrencyType type) {
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < static_cast<int32_t>(kCurrencies.size());
}

// Callers must pass one of the three currencies; in a release build another value is ignored.
bool Checked(CurrencyType type) {
  assert(IsValid(type) && "not a CurrencyType");
  return IsValid(type);
}

size_t IndexOf(CurrencyType type) { return static_cast<size_t>(type); }

// Callers add or subtract in 64 bits, so the result cannot overflow before it is clamped:
// 2147483000 + 1000 gives 2147484000, which comes back as 2147483647.
int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
}  // namespace

void CurrencyMgr::EnsureLoaded() {
  if (loaded) return;
  // The defaults are not written back: a key stays absent until its currency first changes.
  auto& prefs = *engine::host().prefs;
  for (size_t i = 0; i < kCurrencies.size(); ++i)
    currencyDict[i] = prefs.GetInt(kCurrencies[i].key, kCurrencies[i].initial);
  loaded = true;
}

int32_t CurrencyMgr::GetCurrency(CurrencyType type) {
  if (!Checked(type)) return 0;
  EnsureLoaded();
  return currencyDict[IndexOf(type)];
}

void CurrencyMgr::SetCurrency(CurrencyType type, int32_t value) {
  if (!Checked(type)) return;
  EnsureLoaded();
  const size_t i = IndexOf(type);
  // An equal value leaves early, without a write or an event. A default amount therefore stays
  // unwritten, and a grant at the 32-bit maximum announces no change.
  if (currencyDict[i] == value) return;
  currencyDict[i] = value;
  engine::host().prefs->SetInt(kCurrencies[i].key, value);
  // Raised last, so a subscriber that calls GetCurrency already reads the new amount. OnChange
  // cannot return nullptr here because Checked has passed.
  OnChange(type)->Invoke();
}

std::string_view CurrencyMgr::GetCurrencyName(CurrencyType type) {
  // Uses IsValid instead of Checked, so an unknown value gets the fallback name without asserting.
  return IsValid(type) ? kCurrencies[static_cast<size_t>(type)].name : std::string_view("资源");
}

int32_t CurrencyMgr::GetCurrencyAddNum(CurrencyType type) {
  return IsValid(type) ? kCurrencies[static_cast<size_t>(type)].bonus : 1;
}

HandlerList<>* CurrencyMgr::OnChange(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coin: return &OnCoinChange;
    case CurrencyType::Power: return &OnPowerChange;
    case CurrencyType::Diamond: return &OnDiamondChange;
  }
  return nullptr;
}

bool CurrencyMgr::TryConsumeResourceHasTip(CurrencyType _type, int32_t _consumeNum, bool _hasTip) {
  if (!Checked(_type)) return false;
  const std::string name(GetCurrencyName(_type));
  const int32_t current = GetCurrency(_type);
  // The balance may drop to exactly zero: 5 held and 5 asked leaves 0 and returns true, while 4
  // held goes on to the prompt.
  if (current >= _consumeNum) {
    SetCurrency(_type, Saturate(static_cast<int64_t>(current) - _consumeNum));
    return true;
  }
  if (!_hasTip) return false;
  HUDMessage prompt;
  prompt.Title = name + "不足";
  prompt.Content = "是否前往观看广告添加" + name + "?";
  prompt.BtnShow = true;
  prompt.ConfirmText = "观看广告";
  prompt.ConfirmAction = [_type] { WatchVideoForBonus(_type); };
  HUDMgr::ShowHUD(prompt);
  return false;
}

void CurrencyMgr::WatchVideoForBonus(CurrencyType type) {
  Vessa::AdFrame::AdMgr::Instance()->ShowReward([type] { Grant(type); });
}

void CurrencyMgr::Grant(CurrencyType type) {
  if (!Checked(type)) return;
  const int32_t bonus = GetCurrencyAddNum(type);
  SetCurrency(type, Saturate(static_cast<int64_t>(GetCurrency(type)) + bonus));
  SoundCues::Raise(SoundCue::Reward);
  HUDMgr::ShowHUD(HUDMessage("获得", "恭喜获得 " + std::to_string(bonus) + " " + std::string(GetCurrencyName(type))));
}

void CurrencyMgr::ResetForTests() {
  // Clearing the flag is what forces the reload; the zeros put in the array are overwritten before
  // the next read.
  loaded = false;
  currencyDict = {};
  OnCoinChange.Clear();
  OnPowerChange.Clear();
  OnDiamondChange.Clear();
}
