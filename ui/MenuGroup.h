#pragma once
// MenuGroup: the window group of the menu scene (priority 0, canvas order 0). Showing it opens the
// start window and the currency window and closes the level list. Carried by the menu scene;
// registered by its first copy, persistent.
#include "uiframework/UIGroupEntity.h"

class MenuGroup : public UIGroupEntity {
 public:
  void OnShow() override;
};
