#include "platform/CommonSDKHelper.h"

#include <limits>

#include "engine/AndroidSide.h"
#include "engine/Log.h"
#include "platform/VendorChannel.h"
#include "platform/VendorSDKComponent.h"

bool CommonSDKHelper::OnMessage(std::string_view operation, const std::string& argument) {
  if (operation != engine::AndroidSide::kReceiveOperation) return false;
  OnMessageFromPlatform2Game(argument);
  return true;
}

void CommonSDKHelper::OnMessageFromPlatform2Game(const std::string& strJson) {
  if (strJson.size() > kMaxMessageBytes) {
    engine::Log::Warning("OnMessageFromPlatform2Game: message of " + std::to_string(strJson.size()) +
                         " bytes is over the limit, dropped");
    return;
  }
  std::string problem;
  std::optional<PlatformReply> parsed = PlatformReply::Parse(strJson, &problem);
  if (!parsed) {
    engine::Log::Warning("OnMessageFromPlatform2Game: message is not JSON (" + problem + "), dropped");
    return;
  }
  msgQueue.push_back(*parsed);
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
  if (msgQueue.empty()) return;
  // Only what was queued before the drain began: a handler that feeds the queue cannot keep
  // this frame busy; the rest waits for the next frame. Should a handler throw, the replies not
  // yet handled go back to the front of the queue.
  draining_.swap(msgQueue);
  size_t next = 0;
  struct Requeue {
    CommonSDKHelper& helper;
    size_t& next;
    ~Requeue() {
      auto& batch = helper.draining_;
      if (next < batch.size()) helper.msgQueue.insert(helper.msgQueue.begin(), batch.begin() + next, batch.end());
      batch.clear();
    }
  } requeue{*this, next};
  while (next < draining_.size()) {
    const PlatformReply message = draining_[next++];
    Route(message);
  }
}

void CommonSDKHelper::Route(const PlatformReply& message) {
  // Values that are not objects, ids that are not 32-bit integers and ids outside the vendors'
  // ranges are dropped without a log, as is a range whose vendor the boot scene does not publish.
  if (!message.isObject || !message.iMsgId) return;
  const int32_t id = *message.iMsgId;
  const VendorChannel* vendor = FindVendorChannel(id / 100);
  if (!vendor) return;
  if (VendorSDKComponent* handler = vendor->component()) handler->HandlerCallBack(id % 100, message);
}
