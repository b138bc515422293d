#include "platform/PlatformRegistry.h"

void PlatformRegistry::Publish(const engine::Object& root) {
  PublishChild(root, "CommonSDK", CommonSDK);
  PublishChild(root, "VIVOSDK", VIVOSDK);
  PublishChild(root, "OPPOSDK", OPPOSDK);
  PublishChild(root, "HUAWEISDK", HUAWEISDK);
  PublishChild(root, "OhayooSDK", OhayooSDK);
  PublishChild(root, "XiaoMiSDK", XiaoMiSDK);
}

void PlatformRegistry::Clear() {
  CommonSDK = {};
  VIVOSDK = {};
  OPPOSDK = {};
  HUAWEISDK = {};
  OhayooSDK = {};
  XiaoMiSDK = {};
}
