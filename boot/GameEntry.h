#pragma once
// GameEntry: the root component of a store build's boot scene. When it is created it publishes
// the platform components found on its child objects in PlatformRegistry, and the boot scene's
// own components, the official start page and the scene loader, in UI and Scene. Every other
// subsystem reaches the bridge, the vendor components, the start page and the scene loader only
// through these entries, by their public names: `GameEntry.CommonSDK`, `GameEntry.VIVOSDK`, ...
// are thin accessors over the registry's entries. The entries are kept for the life of the app.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformRegistry.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

class UIComponent;
class SceneComponent;

class GameEntry : public engine::Component {
 public:
  static inline engine::Ref<UIComponent> UI;
  static inline engine::Ref<CommonSDKComponent>& CommonSDK = PlatformRegistry::CommonSDK;
  static inline PlatformRegistry::Entry<VIVOSDKComponent> VIVOSDK;
  static inline PlatformRegistry::Entry<OPPOSDKComponent> OPPOSDK;
  static inline PlatformRegistry::Entry<HUAWEISDKComponent> HUAWEISDK;
  static inline PlatformRegistry::Entry<OhayooSDKComponent> OhayooSDK;
  static inline PlatformRegistry::Entry<XiaoMiSDKComponent> XiaoMiSDK;
  static inline engine::Ref<SceneComponent> Scene;

  // Fills the registry from the direct children; a missing child leaves its entry empty.
  void InitCustomComponents();
  // Reads the platform info into PlatformMessage; false (logged) when it is not usable.
  bool GetPlatformInfoSave();
  // Fetches the remote switch file into PlatformMessage::mNetSwitch.
  engine::Routine GetRequest();

  // Empties every entry, the platform registry's too.
  static void ResetForTests() {
    PlatformRegistry::Clear();
    ClearOwnEntries();
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  static void ClearOwnEntries() {
    UI = {};
    Scene = {};
  }
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ClearOwnEntries);
};
