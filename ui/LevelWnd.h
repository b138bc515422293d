#pragma once
// LevelWnd: the level list. Every level button spends one stamina and starts the driving scene
// (one scene serves all levels); without stamina the currency store's prompt shows instead.
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "uiframework/UIWindowEntity.h"

class LevelWnd : public UIWindowEntity {
 public:
  std::vector<engine::Ref<engine::Button>> levelBtns;

  void StartBtnOnClick();

 protected:
  // Replaces the base creation hook: the window is initialised by its group's registration.
  void OnCreate() override;
};
