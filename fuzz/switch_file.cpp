// The remote switch file's body, fetched over HTTPS by the boot entry (GameEntry::GetRequest) from
// a loopback server that answers the input; the first byte picks the build's channel, and so the
// member the entry reads.
#include <cstddef>
#include <cstdint>

#include "boot/GameEntry.h"
#include "fuzz/FuzzHost.h"
#include "platform/PlatformMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  static GameEntry* entry = [&host] {
    engine::World::BuildScope scope(host.world);
    return host.world.CreateObject("GameEntry")->AddComponent<GameEntry>();
  }();
  fuzz.ServeBody(fuzzing::AsText(data, size));
  PlatformMessage::ResetForTests();
  PlatformMessage::mChannel = size > 0 ? data[0] % 4 : 0;  // editor, OPPO, VIVO, HUAWEI
  entry->StartRoutine(entry->GetRequest());
  fuzz.Pump();
  return 0;
}
