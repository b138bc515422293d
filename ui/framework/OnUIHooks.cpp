/*
 * Passes the end of an open or close animation state to the window on the animator's own object;
 * without one, nothing happens.
 */
#include "engine/Object.h"
#include "ui/framework/OnUIClose.h"
#include "ui/framework/OnUIOpen.h"

void OnUIOpen::OnStateExit(engine::Animator& animator) {
  baseWnd = animator.object().GetComponent<UIWindowEntity>();
  if (UIWindowEntity* window = baseWnd.get()) window->OnOpenFinish();
}

void OnUIClose::OnStateExit(engine::Animator& animator) {
  baseWnd = animator.object().GetComponent<UIWindowEntity>();
  if (UIWindowEntity* window = baseWnd.get()) window->OnHideFinish();
}
