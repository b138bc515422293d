#pragma once
// PauseWnd: the pause window of the driving scene, with continue, restart and return to menu.
// Closing it (by any of them, or by the in-game group being shown) sets the game back to normal
// speed; its buttons are attached on its first frame.
#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "uiframework/UIWindowEntity.h"

class PauseWnd : public UIWindowEntity {
 public:
  engine::Ref<engine::Button> returnToMainMenuButton;
  engine::Ref<engine::Button> restartGameButton;
  engine::Ref<engine::Button> continueGameButton;

  void OnShow() override;
  void OnHide() override;

  void ReturnToMainMenu();
  void RestartGame();
  void ContinueGame();

 protected:
  void OnFirstFrame() override;
};
