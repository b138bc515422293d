// A stored "nextPowerUp" text, read by the stamina panel of the menu scene (PowerPanel) on its
// first frame and on its ticks; the panel is built as the menu builds it.
#include <cstddef>
#include <cstdint>

#include "content/EconomyContent.h"
#include "economy/PowerPanel.h"
#include "fuzz/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  fuzz.Clear();
  host.localClock.Set({2026, 3, 2, 10, 0, 0});
  host.prefs->SetString(PowerPanel::kNextPowerUpKey, fuzzing::AsText(data, size));
  {
    engine::World::BuildScope scope(host.world);
    BuildPowerPanel(host.world, host.world.CreateObject("Canvas"));
  }
  host.RunFrames(150);  // the first frame and two ticks
  return 0;
}
