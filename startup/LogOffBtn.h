#pragma once
// LogOffBtn: the account log-off button, shown on HUAWEI builds only (decided once, on its first
// frame). After a confirmation prompt it clears the whole preference store and ends the app, so
// the next start is a first start. A scene component on the button's own object.
#include "engine/Component.h"

class LogOffBtn : public engine::Component {
 public:
  void BtnOnClick();  // shows the confirmation prompt

 protected:
  void OnFirstFrame() override;
};
