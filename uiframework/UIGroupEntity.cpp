/*
 * Registers a group and its windows with UIMgr and switches them together. A successful
 * registration calls OnInit before it returns, so the windows are collected, hidden and the chosen
 * ones shown before the canvas is sorted. Hiding the group hides its windows too, so the next
 * OnShow brings back only those in OpenWindowArr.
 */
#include "uiframework/UIGroupEntity.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "uiframework/CanvasOrder.h"
#include "uiframework/UIMgr.h"
#include "uiframework/UIWindowEntity.h"

void UIGroupEntity::SetVisible(bool value) {
  visible = value;
  object().SetActive(value);
}

void UIGroupEntity::OnCreate() {
  if (!UIMgr::TryRegisterGroupThis(this)) {
    world().Destroy(&object());
    return;
  }
  if (auto* canvas = object().GetComponent<engine::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = Priority() * canvasorder::kWindowGroupStep;
  } else {
    engine::Log::Warning(object().name() + " 没有 Canvas");
  }
  world().MarkPersistent(&object());
}

void UIGroupEntity::OnInit() {
  std::vector<UIWindowEntity*> found;
  object().GetComponentsInChildren<UIWindowEntity>(found, true);
  windowArr.assign(found.begin(), found.end());
  for (UIWindowEntity* window : found) {
    // A second window of a registered class stays unreachable through UIMgr, but it is still
    // initialised here so that it starts hidden like the others.
    if (!UIMgr::TryRegisterWindow(window)) window->Initialise();
    window->SetCurrentGroup(this);
    // Works only after Initialise, whose OnInit reads the object's real state; with the flag still
    // false, this call would leave an active window showing.
    window->SetVisible(false);
  }
  OnShow();
}

void UIGroupEntity::OnShow() {
  SetVisible(true);
  for (auto& window : OpenWindowArr)
    if (UIWindowEntity* w = window.get()) w->SetVisible(true);
}

void UIGroupEntity::OnHide() {
  SetVisible(false);
  for (auto& window : windowArr)
    if (UIWindowEntity* w = window.get()) w->SetVisible(false);
}

void UIGroupEntity::OnDestroy() {
  // A group refused at registration never ran OnInit, so it collected no windows here.
  for (auto& window : windowArr)
    if (UIWindowEntity* w = window.get()) UIMgr::UnRegisterWindow(w);
}
