#include "platform/PlatformRegistry.h"

void PlatformRegistry::Publish(const engine::Object& root) {
  PublishChild(root, "CommonSDK", CommonSDK);
  for (const VendorChannel& row : VendorChannels()) {
    if (!row.published()) continue;
    // A child named after the row carries that vendor's component, not another vendor's.
    SetVendor(row, FindOnChild<VendorSDKComponent>(
                       root, row.entry, [&row](const VendorSDKComponent& c) { return &c.channel() == &row; }));
  }
}

void PlatformRegistry::Clear() {
  CommonSDK = {};
  for (engine::Ref<VendorSDKComponent>& entry : vendors_) entry = {};
}
