/*
 * Puts vendor-named entries over the shared Send, Deliver and Common. A request with a callback
 * goes to Send, which keeps the callback under its request kind and sends the id base 200 plus the
 * event id, so a rewarded video leaves as 205. The entries that take only a code pass it to the
 * callback kept for the same kind, as a bridge reply would. The class has no state of its own; the
 * callbacks live in the base class.
 */
#pragma once
// VIVOSDKComponent: the VIVO store's SDK requests (message ids 200-299). On the boot scene's
// "VIVOSDK" object, published as GameEntry::VIVOSDK (PlatformRegistry); see VendorSDKComponent. No login request.
#include "platform/VendorSDKComponent.h"

class VIVOSDKComponent : public VendorSDKComponent {
 public:
  // Taken from the request table, so the id sent (208) and the id its reply is matched by cannot
  // drift apart.
  static constexpr int32_t EVENT_ADINSERTVIDEO = EventOf(Request::ADInsterVideo);
  static constexpr int32_t EVENT_ADINSERTIMAGE = 9;
  // The channel table uses this as the row's nativeAdEvent, where the other rows use event 4.
  static constexpr int32_t EVENT_ADMODELVIEW = 10;
  static constexpr int32_t EVENT_ADICON = 11;

  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_VIVO;
  VIVOSDKComponent() : VendorSDKComponent(kChannel) {}

  void VIVOCommon(int eventid, const Payload& strJson) { Common(eventid, strJson); }
  void VIVOADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void VIVOGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void VIVOADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }
  void VIVOADInsterVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADInsterVideo, str, std::move(callback));
  }

  void VIVOADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void VIVOGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void VIVOADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void VIVOADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
};
