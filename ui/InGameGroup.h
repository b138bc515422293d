#pragma once
// InGameGroup: the window group of the driving scene (priority 2, canvas order 200). Showing it
// opens the in-game window and closes the pause window, which also restores normal speed. Carried
// by the driving scene; registered by its first copy, persistent.
#include "uiframework/UIGroupEntity.h"

class InGameGroup : public UIGroupEntity {
 public:
  int32_t Priority() const override { return 2; }
  void OnShow() override;
};
