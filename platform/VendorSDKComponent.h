#pragma once
// VendorSDKComponent: what the six vendor SDK components share. A vendor component turns game
// requests into outbound bridge messages (its id base + the event id), keeps the result callback
// of each request kind, and calls it when the bridge's drain hands it a reply (HandlerCallBack).
// The vendors differ only by their row of kVendorTable; each derived class adds the public names
// of its vendor. The components live on the boot scene's objects for the life of the app and are
// reached through GameEntry.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/PlatformReply.h"

enum class Vendor { OPPO, VIVO, HUAWEI, Ohayoo, XiaoMi, HONOR };

struct VendorTraits {
  std::string_view word;  // log prefix, and the suffix of the vendor's PlatformMessage constant
  int32_t base;           // platform constant x 100
  bool login;             // has a login request and the HWLoginCallback field
  bool insterVideo;       // has an interstitial-video request (every vendor keeps the field)
};

// The family's differences, indexed by Vendor. (Whether the common operation forwards a text is
// in each component's signature: HONOR's and Ohayoo's send none.)
// clang-format off
inline constexpr VendorTraits kVendorTable[] = {
    // word     base  login  inster video
    {"OPPO",    100,  false, true},
    {"VIVO",    200,  false, true},
    {"HUAWEI",  300,  true,  true},
    {"Ohayoo",  400,  true,  false},
    {"XiaoMi",  500,  true,  false},
    {"HONOR",   600,  true,  true},
};
// clang-format on

class VendorSDKComponent : public engine::Component {
 public:
  using ResultCallback = std::function<void(int)>;
  using Payload = std::optional<std::string>;  // none is a Java null

  // Event ids every vendor names alike.
  static constexpr int32_t EVENT_INITAD = 1;
  static constexpr int32_t EVENT_INITGAMECENTER = 2;
  static constexpr int32_t EVENT_ADBANNER = 3;
  static constexpr int32_t EVENT_ADINSERT = 4;
  static constexpr int32_t EVENT_ADVIDEO = 5;
  static constexpr int32_t EVENT_ADKAIPING = 6;

  // Stored result callbacks, one per request kind; a request replaces its kind's callback.
  ResultCallback ADInitCallback;
  ResultCallback GameCenterCallback;
  ResultCallback ADVideoCallback;
  ResultCallback ADInsterVideoCallback;

  int32_t GetMessageId(int32_t id) const { return id + traits_.base; }
  // The reply entry, called by the bridge's drain with the event id and the parsed reply.
  void HandlerCallBack(int32_t eventId, const PlatformReply& msg);

  const VendorTraits& traits() const { return traits_; }

 protected:
  enum class Request { ADInit, GameCenter, ADVideo, ADInsterVideo, Login };

  explicit VendorSDKComponent(Vendor vendor) : traits_(kVendorTable[static_cast<int>(vendor)]) {}

  void Common(int32_t eventid, const std::optional<std::string>& payload);
  void Send(Request kind, const std::optional<std::string>& payload, ResultCallback callback);
  void Deliver(Request kind, int code);

  ResultCallback* loginSlot_ = nullptr;  // set by VendorSDKWithLogin

 private:
  ResultCallback* Slot(Request kind);
  ResultCallback* SlotForEvent(int32_t eventId);

  const VendorTraits& traits_;
};

// The vendors with a login request (HUAWEI, HONOR, Ohayoo, XiaoMi) keep its callback here.
class VendorSDKWithLogin : public VendorSDKComponent {
 public:
  ResultCallback HWLoginCallback;

 protected:
  explicit VendorSDKWithLogin(Vendor vendor) : VendorSDKComponent(vendor) { loginSlot_ = &HWLoginCallback; }
};
