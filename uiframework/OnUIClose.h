#pragma once
// OnUIClose: a hook on a window's "OnHide" animation state. When the state is left, it finds the
// window on the animated object and calls its OnHideFinish. Owned by the animation state.
#include "engine/Handle.h"
#include "engine/anim/Animator.h"
#include "uiframework/UIWindowEntity.h"

class OnUIClose : public engine::StateHook {
 public:
  engine::Ref<UIWindowEntity> baseWnd;
  void OnStateExit(engine::Animator& animator) override;
};
