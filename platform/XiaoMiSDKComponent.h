#pragma once
// XiaoMiSDKComponent: the XiaoMi store's SDK requests (message ids 500-599). On the boot scene's
// "XiaoMiSDK" object, published as GameEntry::XiaoMiSDK (PlatformRegistry); see VendorSDKComponent. It has an
// interstitial-video callback but no request that fills it, so it routes no event 8.
#include "platform/VendorSDKComponent.h"

class XiaoMiSDKComponent : public VendorSDKWithLogin {
 public:
  static constexpr int32_t EVENT_OYLOGIN = EventOf(Request::Login);
  static constexpr int32_t EVENT_NATIVE = 8;
  static constexpr int32_t EVENT_ADNATIVEADVERSE = 9;

  static constexpr int32_t kChannel = PlatformMessage::PLATFORM_XiaoMi;
  XiaoMiSDKComponent() : VendorSDKWithLogin(kChannel) {}

  void XiaoMiCommon(int eventid, const Payload& strJson) { Common(eventid, strJson); }
  void XiaoMiADInit(const Payload& strJson, ResultCallback callback) {
    Send(Request::ADInit, strJson, std::move(callback));
  }
  void XiaoMiGameCenterInit(const Payload& str, ResultCallback callback) {
    Send(Request::GameCenter, str, std::move(callback));
  }
  void XiaoMiLogin(const Payload& strJson, ResultCallback callback) {
    Send(Request::Login, strJson, std::move(callback));
  }
  void XiaoMiADVideoPlay(const Payload& str, ResultCallback callback) {
    Send(Request::ADVideo, str, std::move(callback));
  }

  void XiaoMiADInitCallback(int code) { Deliver(Request::ADInit, code); }
  void XiaoMiGameCenterCallback(int code) { Deliver(Request::GameCenter, code); }
  void XiaoMiADVideoCallback(int code) { Deliver(Request::ADVideo, code); }
  void XiaoMiLoginCallback(int code) { Deliver(Request::Login, code); }
  void XiaoMiADInsterVideoCallback(int code) { Deliver(Request::ADInsterVideo, code); }
};
