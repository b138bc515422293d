/*
 * Forwards OPPO-named calls to VendorSDKComponent directly, not to the VendorSDKWithLogin base
 * that the HUAWEI and HONOR classes use. Four request kinds go out through Send with a callback
 * and have a matching method that hands a result code to Deliver. Other events can go out by
 * number through OPPOCommon, which takes no callback.
 */
#pragma once
// OPPOSDKComponent: the OPPO store's SDK requests (message ids 100-199). On the boot scene's
// "OPPOSDK" object, published as GameEntry::OPPOSDK (PlatformRegistry); see VendorSDKComponent. No login request.
#include "platform/VendorSDKComponent.h"

class OPPOSDKComponent : public VendorSDKComponent {
 public:
  // Just the event number: no method here sends or delivers Request::Login.
  static constexpr int32_t EVENT_OPPOLOGIN = EventOf(Request::Login);
  static constexpr int32_t EVENT_ADINSERTVIDEO = EventOf(Request::ADInsterVideo);
  // Given as plain event numbers, not through EventOf. In channel 1 the numbers 9 to 12 correspond
  // to ids 109 to 112, as 1 * 100 + 9 = 109.
  static constexpr int32_t EVENT_ADNATIVEADVERSE = 9;
  static constexpr int32_t EVENT_ADNATIVEBANNER = 10;
  static constexpr int32_t EVENT_ADICON = 11;
  static constexpr int32_t EVENT_MORE = 12;

  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_OPPO;
  OPPOSDKComponent() : VendorSDKComponent(kChannel) {}

  void OPPOCommon(int eventid, const Payload& strJson) { Common(eventid, strJson); }
  void OPPOADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void OPPOGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void OPPOADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }
  void OPPOADInsterVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADInsterVideo, str, std::move(callback));
  }

  void OPPOADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void OPPOGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void OPPOADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void OPPOADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
};
