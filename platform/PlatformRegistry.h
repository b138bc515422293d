#pragma once
// PlatformRegistry: the platform components the boot entry publishes, for every library that
// needs them (the bridge, the vendor components, the ad framework, and above): the bridge and one
// entry per row of the channel table (VendorTable.h), in the table's order. GameEntry (boot/,
// the boot scene's root) fills it from its child objects when it is created; the entries are
// weak references, kept for the life of the app and emptied by every process reset. Other
// subsystems reach the bridge and the vendors only through these entries, by their public names
// (`GameEntry.CommonSDK`, `GameEntry.VIVOSDK`, ...: see Entry).
#include <array>
#include <cassert>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"
#include "platform/CommonSDKComponent.h"
#include "platform/VendorChannel.h"
#include "platform/VendorSDKComponent.h"
#include "platform/VendorTable.h"

class PlatformRegistry {
 public:
  static inline engine::Ref<CommonSDKComponent> CommonSDK;

  // The published component of a row, or null.
  static VendorSDKComponent* Vendor(const VendorChannel& row) { return vendors_[VendorIndexOf(row)].get(); }
  // Sets a row's entry (the boot entry, and scenes built by hand); null empties it.
  static void SetVendor(const VendorChannel& row, VendorSDKComponent* component) {
    assert((!component || &component->channel() == &row) && "a row's entry holds that vendor's component");
    vendors_[VendorIndexOf(row)] = component;
  }

  // A vendor's public registry name as a property: reads and writes the entry of T's row, typed
  // as T (the entry of that row holds only a T: Publish checks the vendor).
  template <class T>
  struct Entry {
    static const VendorChannel& Row() { return VendorChannelOf(T::kChannel); }
    T* get() const { return static_cast<T*>(PlatformRegistry::Vendor(Row())); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    Entry& operator=(T* component) {
      PlatformRegistry::SetVendor(Row(), component);
      return *this;
    }
  };

  // Fills the bridge's entry and every published row's from the direct children of `root`
  // named after them; a missing child leaves its entry empty, with a warning.
  static void Publish(const engine::Object& root);
  static void Clear();
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&Clear);

  // The first component of type T that `accept` takes on the child `child` of `root`, or null
  // with a warning.
  template <class T, class Accept>
  static T* FindOnChild(const engine::Object& root, std::string_view child, Accept accept) {
    if (const engine::Object* object = root.FindChild(child))
      for (const auto& component : object->components())
        if (auto* t = dynamic_cast<T*>(component.get()); t && !t->IsDestroying() && accept(*t)) return t;
    engine::Log::Warning("GameEntry: no " + std::string(child) + " component on a child \"" + std::string(child) +
                         "\"; its registry entry stays empty");
    return nullptr;
  }
  // One entry: the component of type T on the child `child` of `root`, or empty (logged).
  template <class T>
  static void PublishChild(const engine::Object& root, std::string_view child, engine::Ref<T>& entry) {
    entry = FindOnChild<T>(root, child, [](const T&) { return true; });
  }

 private:
  static inline std::array<engine::Ref<VendorSDKComponent>, std::size(kVendorTable)> vendors_;
};
