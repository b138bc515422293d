/*
 * Looks up its text once, then formats the clock into the member buffer on each frame that has a
 * text.
 */
#include "level/Test_GameTime.h"

#include <cstdio>

#include "engine/Host.h"
#include "engine/Log.h"

void Test_GameTime::OnFirstFrame() {
  timeText = GetComponent<engine::Text>();
  if (!timeText) engine::Log::Error("timeText is not assigned.");
}

void Test_GameTime::OnFrame() {
  engine::Text* text = timeText.get();
  if (!text) return;
  int n = std::snprintf(buffer_, sizeof buffer_, "Time: %.2f", engine::host().clock.time());
  // snprintf returns the untruncated length, so a failed or oversized result leaves the old text.
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer_) text->SetText({buffer_, static_cast<size_t>(n)});
}
