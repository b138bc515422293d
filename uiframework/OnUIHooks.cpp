/*
 * Turns the exit of an animation state into OnOpenFinish or OnHideFinish, which arrives only if
 * the window sits on the animated object itself.
 */
#include "engine/Object.h"
#include "uiframework/OnUIClose.h"
#include "uiframework/OnUIOpen.h"

void OnUIOpen::OnStateExit(engine::Animator& animator) {
  baseWnd = animator.object().GetComponent<UIWindowEntity>();
  if (UIWindowEntity* window = baseWnd.get()) window->OnOpenFinish();
}

void OnUIClose::OnStateExit(engine::Animator& animator) {
  baseWnd = animator.object().GetComponent<UIWindowEntity>();
  if (UIWindowEntity* window = baseWnd.get()) window->OnHideFinish();
}
