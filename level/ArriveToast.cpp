/*
 * Stamps the game time only when a toast is shown, so entries within ten seconds of it are dropped
 * without extending the wait.
 */
#include "level/ArriveToast.h"

#include "engine/Host.h"
#include "engine/physics/Collider.h"
#include "uiframework/Toast.h"

namespace {
constexpr float kRepeatAfter = 10;  // seconds of game time
}

void ArriveToast::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  float now = static_cast<float>(engine::host().clock.time());
  if (now - lastTriggerTime > kRepeatAfter) {
    Toast::MakeToast(toastObj);
    lastTriggerTime = now;
  }
}
