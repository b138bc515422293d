#pragma once
// GameEntry: the root component of a store build's boot scene. Its static registry publishes the
// platform components found on its child objects; every other subsystem reaches the bridge, the
// vendor components, the official start page and the scene loader only through it. The registry
// is filled when the component is created and kept for the life of the app (ResetForTests clears
// it). The component's operations are implemented with the boot scene, in platform/boot/.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "platform/CommonSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

class UIComponent;
class SceneComponent;

class GameEntry : public engine::Component {
 public:
  static inline engine::Ref<UIComponent> UI;
  static inline engine::Ref<CommonSDKComponent> CommonSDK;
  static inline engine::Ref<VIVOSDKComponent> VIVOSDK;
  static inline engine::Ref<OPPOSDKComponent> OPPOSDK;
  static inline engine::Ref<HUAWEISDKComponent> HUAWEISDK;
  static inline engine::Ref<OhayooSDKComponent> OhayooSDK;
  static inline engine::Ref<XiaoMiSDKComponent> XiaoMiSDK;
  static inline engine::Ref<SceneComponent> Scene;

  // Fills the registry from the direct children; a missing child leaves its entry empty.
  void InitCustomComponents();
  // Reads the platform info into PlatformMessage; false (logged) when it is not usable.
  bool GetPlatformInfoSave();
  // Fetches the remote switch file into PlatformMessage::mNetSwitch.
  engine::Routine GetRequest();

  static void ResetForTests() {
    UI = {};
    CommonSDK = {};
    VIVOSDK = {};
    OPPOSDK = {};
    HUAWEISDK = {};
    OhayooSDK = {};
    XiaoMiSDK = {};
    Scene = {};
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};
