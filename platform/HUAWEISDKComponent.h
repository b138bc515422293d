/*
 * Forwards HUAWEI-named calls to the shared base with the channel fixed at construction. Requests
 * leave through Send with a payload and a callback, result codes enter through Deliver, and the
 * two sides are paired by Request kind. HUAWEICommon takes an event number instead and goes
 * through Common, without a callback.
 */
#pragma once
// HUAWEISDKComponent: the HUAWEI store's SDK requests (message ids 300-399). On the boot scene's
// "HUAWEISDK" object, published as GameEntry::HUAWEISDK (PlatformRegistry); see VendorSDKComponent.
#include "platform/VendorSDKComponent.h"

class HUAWEISDKComponent : public VendorSDKWithLogin {
 public:
  static constexpr int32_t EVENT_HWLOGIN = EventOf(Request::Login);
  static constexpr int32_t EVENT_ADINSERTVIDEO = EventOf(Request::ADInsterVideo);

  // The bridge splits an inbound id by 100: for 305, 305 / 100 = 3 selects this channel and 305 %
  // 100 = 5 is the event handed to HandlerCallBack.
  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_HUAWEI;
  HUAWEISDKComponent() : VendorSDKWithLogin(kChannel) {}

  void HUAWEICommon(int eventid, const Payload& strJson) { Common(eventid, strJson); }
  void HUAWEIADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void HUAWEIGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void HUAWEILogin(const Payload& strJson, ResultCallback callback) {
    Send(Request::Login, strJson, std::move(callback));
  }
  void HUAWEIADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }
  void HUAWEIADInsterVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADInsterVideo, str, std::move(callback));
  }

  void HUAWEIADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void HUAWEIGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void HUAWEIADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void HUAWEIADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
  void HUAWEILoginCallback(int code) { Deliver(Request::Login, code); }
};
