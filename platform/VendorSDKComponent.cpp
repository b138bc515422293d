/*
 * Carries the vendors' requests out and their replies back. Send keeps the callback in the kind's
 * slot and passes the id base plus the event id to the bridge; HandlerCallBack finds the same slot
 * from the event id of a reply and runs it with iPararm1. Both directions go by kRequests, and the
 * vendor's channel row decides which kinds are routed. A slot is not cleared after a run, so a
 * repeated reply calls the same callback again.
 */
#include "platform/VendorSDKComponent.h"

#include <cassert>

#include "core/Vessa_Debug.h"
#include "engine/Log.h"
#include "engine/LogLine.h"
#include "platform/CommonSDKComponent.h"
#include "platform/PlatformRegistry.h"

namespace {

void SendThroughBridge(int32_t id, const std::optional<std::string>& payload) {
  if (CommonSDKComponent* bridge = PlatformRegistry::CommonSDK.get())
    bridge->SendGameMessageToPlatform(id, payload);
  else
    engine::Log::Warning("GameEntry.CommonSDK is absent: message " + std::to_string(id) + " not sent");
}

// A stored callback may replace itself (a new request from inside the reply), so run a copy.
void Run(const VendorSDKComponent::ResultCallback& stored, int code) {
  // A reply may come for a kind that was never requested; its slot is then empty and nothing runs.
  if (!stored) return;
  VendorSDKComponent::ResultCallback call = stored;
  call(code);
}

}  // namespace

void VendorSDKComponent::Common(int32_t eventid, const Payload& payload) {
  engine::LogLine line;
  Vessa::Vessa_Debug::Log((line << channel_.word << " " << channel_.word << "Common =>" << eventid).text());
  SendThroughBridge(GetMessageId(eventid), payload);
}

void VendorSDKComponent::Send(Request kind, const Payload& payload, ResultCallback callback) {
  const RequestRow& row = kRequests[static_cast<size_t>(kind)];
  Vessa::Vessa_Debug::Log(std::string(channel_.word) + std::string(row.log) + payload.value_or(""));
  ResultCallback* slot = Slot(kind);
  assert(slot && "request kind not offered by this vendor");
  *slot = std::move(callback);
  // Sent last, so a reply arriving during the call already finds the new callback.
  SendThroughBridge(GetMessageId(row.eventId), payload);
}

void VendorSDKComponent::Deliver(Request kind, int code) {
  ResultCallback* slot = Slot(kind);
  assert(slot && "request kind not offered by this vendor");
  Run(*slot, code);
}

VendorSDKComponent::ResultCallback* VendorSDKComponent::Slot(Request kind) {
  const RequestRow& row = kRequests[static_cast<size_t>(kind)];
  // Login has no member in the table; its slot is null for a vendor not built on
  // VendorSDKWithLogin.
  return row.slot ? &(this->*row.slot) : loginSlot_;
}

VendorSDKComponent::ResultCallback* VendorSDKComponent::SlotForEvent(int32_t eventId) {
  for (const RequestRow& row : kRequests) {
    if (row.eventId != eventId) continue;
    // The slot may exist and still not be routed: event 8 on the XiaoMi row, where insterVideo is
    // false, counts as unknown although the callback field is there.
    if (row.routedWhen && !(channel_.*row.routedWhen)) return nullptr;
    return Slot(row.kind);
  }
  return nullptr;
}

void VendorSDKComponent::HandlerCallBack(int32_t eventId, const PlatformReply& msg) {
  // The vendor's prefix is built only for the error lines.
  auto prefix = [this] { return "PlatformMessage.PLATFORM_" + std::string(channel_.word); };
  ResultCallback* slot = SlotForEvent(eventId);
  if (!slot) {
    engine::Log::Error(prefix() + " No EventId:" + std::to_string(eventId));
    return;
  }
  // A missing code is not replaced by 0, which the callback would take for a real result; the slot
  // stays as it was.
  if (!msg.iPararm1) {
    engine::Log::Error(prefix() + " EventId:" + std::to_string(eventId) +
                       " reply without an integer iPararm1, dropped");
    return;
  }
  Run(*slot, *msg.iPararm1);
}
