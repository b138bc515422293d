#pragma once
// HUDShowBtn: a button that offers a rewarded video to unlock a character. On its first frame it
// prepares one prompt request and shows it on every press; confirming asks the ad manager for a
// rewarded video, and an earned reward runs the callbacks of rewardEvent (set in the scene). With
// no callback set, confirming asks for no video.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "uiframework/HUDMessage.h"
#include "uiframework/HUDWnd.h"

class HUDShowBtn : public engine::Component {
 public:
  std::vector<std::function<void()>> rewardEvent;
  engine::Ref<engine::Button> btn;
  engine::Ref<HUDWnd> hudwnd;  // the dialog of the last press

 protected:
  void OnFirstFrame() override;

 private:
  HUDMessage request_;
};
