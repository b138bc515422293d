#pragma once
// MenuWnd: the start window of the menu. Its start button opens the level list in its place.
#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "uiframework/UIWindowEntity.h"

class MenuWnd : public UIWindowEntity {
 public:
  engine::Ref<engine::Button> StartBtn;

  void StartBtnOnClick();

 protected:
  // Replaces the base creation hook: the window is initialised by its group's registration.
  void OnCreate() override;
};
