/*
 * Drives the button's cooldown from one timestamp, lastClickTime: a press that resets the vehicle
 * writes it, and the frame update turns it into the image's fill.
 */
#include "level/ResetBtn.h"

#include <algorithm>

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/WeakCall.h"

namespace {
float Now() { return static_cast<float>(engine::host().clock.time()); }
}  // namespace

void ResetBtn::OnFirstFrame() {
  resetButton = GetComponent<engine::Button>();
  if (engine::Button* button = resetButton.get()) {
    button->AddListener(engine::WeakCall(this, &ResetBtn::OnResetButtonClick));
  } else {
    engine::Log::Error("没有找到 Button 组件");
  }
}

void ResetBtn::OnFrame() {
  engine::Image* image = cooldownImage.get();
  if (!image) return;
  // A cooldown of zero or less has nothing to show.
  float left = clickCooldown > 0 ? 1 - (Now() - lastClickTime) / clickCooldown : 0;
  // With a cooldown of 1 and a reset at 20, left is 0.75 at 20.25; past 21 it is negative and
  // clamps to 0.
  image->fillAmount = std::clamp(left, 0.0f, 1.0f);
}

void ResetBtn::OnResetButtonClick() {
  uprightKit = engine::host().world.FindFirst<engine::VehicleReset>();
  if (!uprightKit) engine::Log::Error("没有找到 UprightKit 组件");
  float now = Now();
  // Since lastClickTime starts at -10, a press at time 0 passes, as 10 > 1.
  if (!(now - lastClickTime > clickCooldown)) return;
  engine::VehicleReset* kit = uprightKit.get();
  if (!kit) {
    engine::Log::Error("没有找到 UprightKit 组件");
    return;
  }
  kit->ResetOrientation();
  // Stamped last, so a press that finds no kit starts no cooldown.
  lastClickTime = now;
}
