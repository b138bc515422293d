/*
 * Maps HONOR-named calls onto the shared VendorSDKWithLogin base and adds no instance state of its
 * own. A request method passes its Request kind, payload and callback to Send; the matching
 * callback method passes a result code for the same kind to Deliver.
 */
#pragma once
// HONORSDKComponent: the HONOR store's SDK requests (message ids 600-699). No boot scene publishes
// it and the bridge routes no HONOR reply; it exists for a HONOR build. See VendorSDKComponent.
#include "platform/VendorSDKComponent.h"

class HONORSDKComponent : public VendorSDKWithLogin {
 public:
  static constexpr int32_t EVENT_HWLOGIN = EventOf(Request::Login);
  static constexpr int32_t EVENT_ADINSERTVIDEO = EventOf(Request::ADInsterVideo);

  // Has to agree with the message ids: 6 * 100 gives the base 600.
  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_HONOR;
  HONORSDKComponent() : VendorSDKWithLogin(kChannel) {}

  // Takes a raw event number instead of a Request kind, and sends it with no payload and no
  // callback.
  void HONORCommon(int eventid) { Common(eventid, std::nullopt); }
  void HONORADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void HONORGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void HONORILogin(const Payload& strJson, ResultCallback callback) {
    Send(Request::Login, strJson, std::move(callback));
  }
  void HONORADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }
  void HONORADInsterVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADInsterVideo, str, std::move(callback));
  }

  // The Request kind here must be the one the sender above used, since the code alone does not say
  // which request it answers.
  void HONORADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void HONORGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void HONORADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void HONORADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
  void HONORLoginCallback(int code) { Deliver(Request::Login, code); }
};
