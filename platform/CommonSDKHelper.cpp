#include "platform/CommonSDKHelper.h"

#include <limits>

#include "engine/Log.h"
#include "engine/ParseJson.h"
#include "platform/GameEntry.h"

bool CommonSDKHelper::OnMessage(std::string_view operation, const std::string& argument) {
  if (operation != kReceiveOperation) return false;
  OnMessageFromPlatform2Game(argument);
  return true;
}

void CommonSDKHelper::OnMessageFromPlatform2Game(const std::string& strJson) {
  if (strJson.size() > kMaxMessageBytes) {
    engine::Log::Warning("OnMessageFromPlatform2Game: message of " + std::to_string(strJson.size()) +
                         " bytes is over the limit, dropped");
    return;
  }
  // The reader rejects invalid UTF-8 and hostile nesting, so any text is safe to hand it.
  std::string problem;
  nlohmann::json parsed = engine::ParseJson(strJson, &problem);
  if (parsed.is_discarded()) {
    engine::Log::Warning("OnMessageFromPlatform2Game: message is not JSON (" + problem + "), dropped");
    return;
  }
  msgQueue.push_back(std::move(parsed));
}

std::optional<int32_t> CommonSDKHelper::ReadInt32(const nlohmann::json& message, std::string_view key) {
  if (!message.is_object()) return std::nullopt;
  auto it = message.find(key);
  if (it == message.end() || !it->is_number_integer()) return std::nullopt;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(hi)) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  int64_t v = it->get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int32_t>(v);
}

void CommonSDKHelper::Drain() {
  // Only what was queued before the drain began: a handler that feeds the queue cannot keep
  // this frame busy; the rest waits for the next frame.
  for (size_t n = msgQueue.size(); n > 0 && !msgQueue.empty(); --n) {
    nlohmann::json message = std::move(msgQueue.front());
    msgQueue.pop_front();
    Route(message);
  }
}

void CommonSDKHelper::Route(const nlohmann::json& message) {
  // Values that are not objects, ids that are not 32-bit integers and ids outside the routed
  // ranges are dropped without a log, as is a range whose vendor the boot scene lacks.
  std::optional<int32_t> id = ReadInt32(message, "iMsgId");
  if (!id) return;
  VendorSDKComponent* handler = nullptr;
  switch (*id / 100) {
    case 1:
      handler = GameEntry::OPPOSDK.get();
      break;
    case 2:
      handler = GameEntry::VIVOSDK.get();
      break;
    case 3:
      handler = GameEntry::HUAWEISDK.get();
      break;
    case 4:
      handler = GameEntry::OhayooSDK.get();
      break;
    case 5:
      handler = GameEntry::XiaoMiSDK.get();
      break;
    default:
      return;
  }
  if (handler) handler->HandlerCallBack(*id % 100, message);
}
