#include "platform/VendorSDKComponent.h"

#include <cassert>

#include "engine/Log.h"
#include "engine/LogLine.h"
#include "engine/Vessa_Debug.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"

namespace {

struct RequestRow {
  int32_t eventId;
  std::string_view log;  // follows the vendor's word
};

// Indexed by VendorSDKComponent::Request.
constexpr RequestRow kRequests[] = {
    {1, " AD init =>"}, {2, " GameCenter Init =>"}, {5, " video play  =>"}, {8, " inster video play  =>"},
    {7, " Login =>"},
};

void SendThroughBridge(int32_t id, const std::optional<std::string>& payload) {
  if (CommonSDKComponent* bridge = GameEntry::CommonSDK.get())
    bridge->SendGameMessageToPlatform(id, payload);
  else
    engine::Log::Warning("GameEntry.CommonSDK is absent: message " + std::to_string(id) + " not sent");
}

// A stored callback may replace itself (a new request from inside the reply), so run a copy.
void Run(const VendorSDKComponent::ResultCallback& stored, int code) {
  if (!stored) return;
  VendorSDKComponent::ResultCallback call = stored;
  call(code);
}

}  // namespace

void VendorSDKComponent::Common(int32_t eventid, const std::optional<std::string>& payload) {
  engine::LogLine line;
  Vessa::Vessa_Debug::Log((line << traits_.word << " " << traits_.word << "Common =>" << eventid).text());
  SendThroughBridge(GetMessageId(eventid), payload);
}

void VendorSDKComponent::Send(Request kind, const std::optional<std::string>& payload, ResultCallback callback) {
  const RequestRow& row = kRequests[static_cast<int>(kind)];
  Vessa::Vessa_Debug::Log(std::string(traits_.word) + std::string(row.log) + payload.value_or(""));
  ResultCallback* slot = Slot(kind);
  assert(slot && "request kind not offered by this vendor");
  *slot = std::move(callback);
  SendThroughBridge(GetMessageId(row.eventId), payload);
}

void VendorSDKComponent::Deliver(Request kind, int code) {
  ResultCallback* slot = Slot(kind);
  assert(slot && "request kind not offered by this vendor");
  Run(*slot, code);
}

VendorSDKComponent::ResultCallback* VendorSDKComponent::Slot(Request kind) {
  switch (kind) {
    case Request::ADInit:
      return &ADInitCallback;
    case Request::GameCenter:
      return &GameCenterCallback;
    case Request::ADVideo:
      return &ADVideoCallback;
    case Request::ADInsterVideo:
      return &ADInsterVideoCallback;
    case Request::Login:
      return loginSlot_;
  }
  return nullptr;
}

VendorSDKComponent::ResultCallback* VendorSDKComponent::SlotForEvent(int32_t eventId) {
  switch (eventId) {
    case 1:
      return &ADInitCallback;
    case 2:
      return &GameCenterCallback;
    case 5:
      return &ADVideoCallback;
    case 7:
      return traits_.login ? loginSlot_ : nullptr;
    case 8:
      return traits_.insterVideo ? &ADInsterVideoCallback : nullptr;
    default:
      return nullptr;
  }
}

void VendorSDKComponent::HandlerCallBack(int32_t eventId, const PlatformReply& msg) {
  // The vendor's prefix is built only for the error lines.
  auto prefix = [this] { return "PlatformMessage.PLATFORM_" + std::string(traits_.word); };
  ResultCallback* slot = SlotForEvent(eventId);
  if (!slot) {
    engine::Log::Error(prefix() + " No EventId:" + std::to_string(eventId));
    return;
  }
  if (!msg.iPararm1) {
    engine::Log::Error(prefix() + " EventId:" + std::to_string(eventId) + " reply without an integer iPararm1, dropped");
    return;
  }
  Run(*slot, *msg.iPararm1);
}
