// The attribution server's reply to the buy-user check (GameBehaviorMgr::CheckPackageConfig),
// fetched over HTTPS from a loopback server that answers the input; a reply that makes the player
// a buy user also answers the reports that follow.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzHost.h"
#include "report/GameBehaviorMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  fuzz.Clear();
  fuzz.ServeBody(fuzzing::AsText(data, size));
  host.world.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
  fuzz.Pump();
  return 0;
}
