// The platform info the Android side answers to getInfo, read by the boot entry into
// PlatformMessage (GameEntry::GetPlatformInfoSave).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "boot/GameEntry.h"
#include "engine/AndroidSide.h"
#include "fuzz/FuzzHost.h"
#include "platform/PlatformMessage.h"

namespace {

class InfoSide : public engine::AndroidSide {
 public:
  void SendGameMessageToPlatform(int, const std::optional<std::string>&) override {}
  std::string getInfo() override { return info; }
  std::string info;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  static InfoSide* side = [&host] {
    auto made = std::make_unique<InfoSide>();
    InfoSide* raw = made.get();
    host.SetAndroid(std::move(made));
    return raw;
  }();
  side->info.assign(fuzzing::AsText(data, size));
  PlatformMessage::ResetForTests();
  static GameEntry* entry = [&host] {
    // Built without hooks, so that only the call below reads the info.
    engine::World::BuildScope scope(host.world);
    engine::Object* root = host.world.CreateObject("GameEntry");
    host.world.CreateObject("CommonSDK", root)->AddComponent<CommonSDKComponent>();
    return root->AddComponent<GameEntry>();
  }();
  entry->GetPlatformInfoSave();
  return 0;
}
