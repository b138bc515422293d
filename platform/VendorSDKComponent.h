#pragma once
// VendorSDKComponent: what the six vendor SDK components share. A vendor component turns game
// requests into outbound bridge messages (its id base + the event id), keeps the result callback
// of each request kind, and calls it when the bridge's drain hands it a reply (HandlerCallBack).
// The vendors differ only by their row of the channel table (VendorChannel.h); each derived class
// names its row (kChannel, the key of GameEntry's typed entries) and adds the public names of
// its vendor as thin entries over Send, Deliver and Common. The components live on the boot
// scene's objects for the life of the app and are reached through PlatformRegistry (GameEntry
// for the libraries above the boot scene).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/PlatformMessage.h"
#include "platform/PlatformReply.h"
#include "platform/VendorChannel.h"

class VendorSDKComponent : public engine::Component {
 public:
  using ResultCallback = std::function<void(int)>;
  using Payload = std::optional<std::string>;  // none is a Java null

  // Stored result callbacks, one per request kind; a request replaces its kind's callback.
  ResultCallback ADInitCallback;
  ResultCallback GameCenterCallback;
  ResultCallback ADVideoCallback;
  ResultCallback ADInsterVideoCallback;

  // The requests that keep a result callback.
  enum class Request : uint8_t { ADInit, GameCenter, ADVideo, ADInsterVideo, Login };
  struct RequestRow {
    Request kind;
    int32_t eventId;       // sent as base + id; its reply comes back with the same id
    std::string_view log;  // debug line: the vendor's word, this, the payload
    // Where its callback is kept; null for Login, which the login vendors keep in HWLoginCallback.
    ResultCallback VendorSDKComponent::*slot;
    // The channel-table column that says whether the vendor's replies of this kind are routed;
    // null: every vendor's are.
    bool VendorChannel::*routedWhen;
  };
  // Indexed by Request. The event ids below, the routing of replies and the log lines derive from it.
  static constexpr RequestRow kRequests[] = {
      {Request::ADInit, 1, " AD init =>", &VendorSDKComponent::ADInitCallback, nullptr},
      {Request::GameCenter, 2, " GameCenter Init =>", &VendorSDKComponent::GameCenterCallback, nullptr},
      {Request::ADVideo, 5, " video play  =>", &VendorSDKComponent::ADVideoCallback, nullptr},
      {Request::ADInsterVideo, 8, " inster video play  =>", &VendorSDKComponent::ADInsterVideoCallback,
       &VendorChannel::insterVideo},
      {Request::Login, 7, " Login =>", nullptr, &VendorChannel::login},
  };
  static constexpr int32_t EventOf(Request kind) { return kRequests[static_cast<size_t>(kind)].eventId; }

  // Event ids every vendor names alike.
  static constexpr int32_t EVENT_INITAD = kRequests[static_cast<size_t>(Request::ADInit)].eventId;
  static constexpr int32_t EVENT_INITGAMECENTER = kRequests[static_cast<size_t>(Request::GameCenter)].eventId;
  static constexpr int32_t EVENT_ADBANNER = 3;
  static constexpr int32_t EVENT_ADINSERT = 4;
  static constexpr int32_t EVENT_ADVIDEO = kRequests[static_cast<size_t>(Request::ADVideo)].eventId;
  static constexpr int32_t EVENT_ADKAIPING = 6;  // the splash ad
  static constexpr int32_t EVENT_OnInit = 95;    // the ad configuration, at start-up

  int32_t GetMessageId(int32_t id) const { return id + channel_.base(); }
  // The reply entry, called by the bridge's drain with the event id and the parsed reply.
  void HandlerCallBack(int32_t eventId, const PlatformReply& msg);

  // The generic forms of the thin entries, for the callers that go by the channel table.
  // Sends base + `eventid` with the text; no callback is kept.
  void Common(int32_t eventid, const Payload& payload);
  // Logs, keeps `callback` as the kind's result callback, sends base + the kind's event id.
  void Send(Request kind, const Payload& payload, ResultCallback callback);
  // Calls the kind's stored callback with `code`, as a reply of that kind does.
  void Deliver(Request kind, int code);

  const VendorChannel& channel() const { return channel_; }

 protected:
  explicit VendorSDKComponent(int32_t channel) : channel_(VendorChannelOf(channel)) {}

  ResultCallback* loginSlot_ = nullptr;  // set by VendorSDKWithLogin

 private:
  ResultCallback* Slot(Request kind);
  ResultCallback* SlotForEvent(int32_t eventId);

  const VendorChannel& channel_;
};

// The vendors with a login request (HUAWEI, HONOR, Ohayoo, XiaoMi) keep its callback here.
class VendorSDKWithLogin : public VendorSDKComponent {
 public:
  ResultCallback HWLoginCallback;

 protected:
  explicit VendorSDKWithLogin(int32_t channel) : VendorSDKComponent(channel) { loginSlot_ = &HWLoginCallback; }
};
