#pragma once
// PowerPanel: the stamina panel placed in the menu scene. It owns its own stamina counter in the
// preference store (key AdMgr::Player_Power, "power") and the Unix time of the next regeneration
// ("nextPowerUp", decimal text); it grants one point per 300 s of wall-clock time up to powerMax,
// measured from the moment the last point was granted, and offers a rewarded video for addNum
// stamina. The counter is separate from the currency store's stamina. The panel lives with its
// scene object: from its first frame it ticks once a second (a delayed call in game time) until
// it is destroyed. Its buttons call it; nothing else does.
//
// Scene structure below the panel: "PowerTag" (with "power", the stamina text, and "add", the
// button that opens the offer) and "PowerAdd", the offer (with "BtnYes", "BtnNo" and "addNum").
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/LocalClock.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

class PowerPanel : public engine::Component {
 public:
  static constexpr int64_t kRegenSeconds = 300;
  static constexpr std::string_view kNextPowerUpKey = "nextPowerUp";

  // The Unix time (whole seconds) at which the next point is due; a copy of the stored value.
  int64_t nextPowerUp = 0;
  engine::Ref<engine::Object> powerTag;
  engine::Ref<engine::Object> powerAdd;
  engine::Ref<engine::Text> power;
  // Per-scene values; these are a new panel's.
  int32_t DefaultPower = 20;
  int32_t addNum = 10;
  int32_t powerMax = 50;

  // Unix time in whole seconds of a local date-time, in the device's zone.
  static int64_t ToUnixEpochDate(const engine::DateTime& dateTime);
  // One regeneration tick; re-arms itself one second later.
  void ComputePower();
  // Grants stamina (no ceiling) with a toast. Static so that a video that completes after the
  // panel has gone still grants what the player watched it for.
  static void powerGet(int32_t power);

  // The panel's stamina as stored (0 while the key is absent).
  static int32_t StoredPower();

 protected:
  void OnFirstFrame() override;

 private:
  void OpenOffer();
  void ConfirmOffer();
  void DeclineOffer();
  void ShowPower();
  // Grants one point (capped at powerMax) and sets the next due time now + 300.
  void Regenerate(int64_t now);
  // Sets the next due time now + 300 and stores it.
  void ScheduleNext(int64_t now);
  void ArmTick();
  // The stored due time, or nullopt when absent or not a decimal integer (logged).
  static std::optional<int64_t> ReadNextPowerUp();
  static int64_t Now();

  // Digits of the stamina text, so that the tick formats it without allocating.
  std::array<char, 16> digits_{};
};
