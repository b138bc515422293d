#pragma once
// OhayooSDKComponent: the Ohayoo build's SDK requests (message ids 400-499). On the boot scene's
// "OhayooSDK" object, published as GameEntry::OhayooSDK (PlatformRegistry); see VendorSDKComponent. It has an
// interstitial-video callback but no request that fills it, so it routes no event 8.
#include "platform/VendorSDKComponent.h"

class OhayooSDKComponent : public VendorSDKWithLogin {
 public:
  static constexpr int32_t EVENT_OYLOGIN = EventOf(Request::Login);
  static constexpr int32_t EVENT_SwitchAccount = 8;
  static constexpr int32_t EVENT_SwitchBindAccount = 9;
  static constexpr int32_t EVENT_OPENPRIVACY = 10;

  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_Ohayoo;
  OhayooSDKComponent() : VendorSDKWithLogin(kChannel) {}

  void OhayooCommon(int eventid) { Common(eventid, std::nullopt); }
  void OhayooADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void OhayooGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void OhayooLogin(const Payload& strJson, ResultCallback callback) {
    Send(Request::Login, strJson, std::move(callback));
  }
  void OhayooADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }

  void OhayooADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void OhayooGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void OhayooADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void OhayooLoginCallback(int code) { Deliver(Request::Login, code); }
  void OhayooADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
};
