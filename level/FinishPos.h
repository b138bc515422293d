#pragma once
// FinishPos: the finish of the driving level, on the object that carries the finish's trigger
// volume. When the player's vehicle (a collider tagged "Player") enters it, the level is won:
// the result native ad is asked for, 5 stamina are granted and the result dialog offers a restart
// or the way back to the menu. Every entry wins again. A scene component of the driving scene.
#include <functional>

#include "engine/Component.h"

class FinishPos : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The dialog's two callbacks, made once and shared by every finish.
  static const std::function<void()>& RestartAction();
  static const std::function<void()>& BackToMenuAction();
};
