#pragma once
// CommonSDKComponent: the outbound half of the Android message bridge. It owns the reference to
// the hosting activity (the host's Android side) and creates the persistent receiver object
// "PlatformReceiverObject" with its CommonSDKHelper the first time it is initialised. It lives on
// the boot scene's "CommonSDK" object for the life of the app; senders reach it only through
// GameEntry::CommonSDK.
#include <optional>
#include <string>

#include "engine/AndroidSide.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class CommonSDKHelper;

class CommonSDKComponent : public engine::Component {
 public:
  // Creates the receiver object if there is none yet and takes the Android side again.
  void Init();
  // Hands one message to the Android side; without a side it does nothing and logs nothing.
  void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>& strJson);
  // The Android side's platform info text, or "" when there is no side.
  std::string GetPlatformInfo();

  engine::Ref<engine::Object> m_PlatformObject;
  // Owned by the Host; read through Activity(), which notices when the Host swapped its side.
  engine::AndroidSide* m_GameHelperJavaClass = nullptr;
  engine::Ref<CommonSDKHelper> m_CommonSDKHelper;

 protected:
  void OnCreate() override { Init(); }

 private:
  engine::AndroidSide* Activity() const;
};
