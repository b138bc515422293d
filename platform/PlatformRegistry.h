#pragma once
// PlatformRegistry: the platform components the boot entry publishes, for every library that
// needs them (the bridge, the vendor components, the ad framework, and above). GameEntry
// (boot/) fills it from its child objects when it is created and adds the entries of
// the boot scene's own components; the entries are weak references, kept for the life of the app.
// Other subsystems reach the bridge and the vendors only through these entries, by their public
// names (`GameEntry.CommonSDK`, `GameEntry.VIVOSDK`, ...).
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "platform/CommonSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"
#include "engine/ProcessState.h"

class PlatformRegistry {
 public:
  static inline engine::Ref<CommonSDKComponent> CommonSDK;
  static inline engine::Ref<VIVOSDKComponent> VIVOSDK;
  static inline engine::Ref<OPPOSDKComponent> OPPOSDK;
  static inline engine::Ref<HUAWEISDKComponent> HUAWEISDK;
  static inline engine::Ref<OhayooSDKComponent> OhayooSDK;
  static inline engine::Ref<XiaoMiSDKComponent> XiaoMiSDK;

  // Fills the entries from the direct children of `root` named after them; a missing child
  // leaves its entry empty, with a warning.
  static void Publish(const engine::Object& root);
  static void Clear();
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&Clear);

  // One entry: the component of type T on the child `child` of `root`, or empty (logged).
  template <class T>
  static void PublishChild(const engine::Object& root, std::string_view child, engine::Ref<T>& entry) {
    entry = nullptr;
    engine::Object* object = root.FindChild(child);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) {
      engine::Log::Warning("GameEntry: no " + std::string(child) + " component on a child \"" + std::string(child) +
                           "\"; its registry entry stays empty");
      return;
    }
    entry = component;
  }
};
