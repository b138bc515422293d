/*
 * Polls the vehicle's forward speed, rounds it to whole km/h and rewrites the text only when that
 * number changes.
 */
#include "level/Speedometer.h"

#include <cmath>
#include <cstdio>

#include "engine/Host.h"

int Speedometer::KilometresPerHour(float metresPerSecond) {
  if (!std::isfinite(metresPerSecond)) return 0;
  // A speed of -20 m/s gives 72, as fabs drops the direction before scaling.
  return static_cast<int>(std::lround(std::fabs(metresPerSecond) * 3.6f));
}

void Speedometer::OnFirstFrame() {
  speedText = GetComponent<engine::Text>();
  vehicle = engine::host().world.FindFirst<engine::Vehicle>();
}

void Speedometer::OnFrame() {
  engine::Text* text = speedText.get();
  const engine::Vehicle* car = vehicle.get();
  if (!text || !car) return;
  const int kmh = KilometresPerHour(car->forwardSpeed());
  // shown_ starts at -1, so even a standing vehicle's 0 is written once.
  if (kmh == shown_) return;
  shown_ = kmh;
  int n = std::snprintf(buffer_, sizeof buffer_, "%d km/h", kmh);
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer_) text->SetText({buffer_, static_cast<size_t>(n)});
}
