#pragma once
// PrivacyBtn: asks the Android side to show the privacy policy (bridge message -2, no payload);
// hidden on VIVO quick-app builds, which show their own (decided once, on its first frame). A
// scene component on the button's own object.
#include "engine/Component.h"

class PrivacyBtn : public engine::Component {
 public:
  static constexpr int kPrivacyPolicyMessage = -2;

  void OnClick();

 protected:
  void OnFirstFrame() override;
};
