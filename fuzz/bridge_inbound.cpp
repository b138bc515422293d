// The bridge's inbound text: every line of the input is one reply of the Android side, handed to
// the receiver entry as the Java side would; the next frame's drain routes them to the vendor
// components, whose stored result callbacks are armed. One bridge and five vendors for the run.
// Each line's reply record must also be what a JSON tree of the line reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "boot/GameEntry.h"
#include "engine/AndroidSide.h"
#include "engine/Host.h"
#include "engine/ParseJson.h"
#include "fuzz/FuzzHost.h"
#include "platform/CommonSDKHelper.h"

namespace {

int g_calls = 0;

void Arm(VendorSDKComponent* vendor) {
  auto count = [](int code) { g_calls += code; };
  vendor->ADInitCallback = count;
  vendor->GameCenterCallback = count;
  vendor->ADVideoCallback = count;
  vendor->ADInsterVideoCallback = count;
}

void Publish(engine::World& w) {
  GameEntry::CommonSDK = w.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
  GameEntry::OPPOSDK = w.CreateObject("OPPOSDK")->AddComponent<OPPOSDKComponent>();
  GameEntry::VIVOSDK = w.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
  GameEntry::HUAWEISDK = w.CreateObject("HUAWEISDK")->AddComponent<HUAWEISDKComponent>();
  GameEntry::OhayooSDK = w.CreateObject("OhayooSDK")->AddComponent<OhayooSDKComponent>();
  GameEntry::XiaoMiSDK = w.CreateObject("XiaoMiSDK")->AddComponent<XiaoMiSDKComponent>();
}

// The record read by the bridge against the same members read from a whole JSON tree.
void CheckAgainstTree(std::string_view text) {
  std::string treeError, replyError;
  const nlohmann::json tree = engine::ParseJson(text, &treeError);
  std::optional<PlatformReply> expected;
  if (!tree.is_discarded())
    expected = PlatformReply{tree.is_object(), CommonSDKHelper::ReadInt32(tree, "iMsgId"),
                             CommonSDKHelper::ReadInt32(tree, "iPararm1")};
  if (PlatformReply::Parse(text, &replyError) != expected || replyError != treeError) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& fuzz = fuzzing::FuzzHost::Get();
  engine::Host& host = fuzz.host;
  if (!GameEntry::CommonSDK) Publish(host.world);
  for (const VendorChannel& row : VendorChannels())
    if (VendorSDKComponent* vendor = row.component()) Arm(vendor);
  std::string_view input = fuzzing::AsText(data, size);
  while (true) {
    size_t end = input.find('\n');
    CheckAgainstTree(input.substr(0, end));
    host.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation,
                           std::string(input.substr(0, end)));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  host.Frame(1 / 60.0);
  return 0;
}
