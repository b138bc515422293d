/*
 * Keeps a window's visible flag in step with its object's activity around the open and close
 * animations. Opening activates the object and then plays; closing plays first and deactivates
 * only in OnHideFinish. Initialise has to run before the first SetVisible, because the flag starts
 * false whatever the object's state.
 */
#include "uiframework/UIWindowEntity.h"

#include <typeinfo>

#include "core/TypeName.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "uiframework/UIGroupEntity.h"

const std::string& UIWindowEntity::WindowName() const { return object().name(); }

void UIWindowEntity::SetWindowName(std::string name) { object().SetName(std::move(name)); }

UIGroupEntity* UIWindowEntity::CurrentGroup() const { return currentGroup.get(); }

void UIWindowEntity::SetCurrentGroup(UIGroupEntity* group) { currentGroup = group; }

void UIWindowEntity::SetVisible(bool value) {
  if (value == visible) return;
  // Stored before SetActive, because activation can come back here through OnActivate and OnShow;
  // the nested SetVisible(true) then finds no change and returns.
  visible = value;
  // Activation runs OnActivate, and through it OnShow, when the parents are active.
  object().SetActive(value);
}

void UIWindowEntity::Initialise() {
  if (initialised_) return;
  initialised_ = true;
  OnInit();
}

void UIWindowEntity::OnInit() {
  if (!anim) anim = object().GetComponent<engine::Animator>();
  // activeSelf ignores the parents, so a window left active under an inactive group still counts
  // as visible and can be hidden.
  visible = object().activeSelf();
}

void UIWindowEntity::OnShow() {
  SetVisible(true);
  OnOpenAnimation();
}

void UIWindowEntity::OnOpenAnimation() {
  if (engine::Animator* a = anim.get()) {
    a->SetEnabled(true);
    a->Play("OnShow");
  }
}

void UIWindowEntity::OnOpenFinish() {
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

void UIWindowEntity::OnHide() { OnHideAnimation(); }

void UIWindowEntity::OnHideAnimation() {
  engine::Animator* a = anim.get();
  if (!a) {
    SetVisible(false);
    return;
  }
  // The window stays visible until the close animation reports its end (OnHideFinish).
  a->SetEnabled(true);
  a->Play("OnHide");
}

void UIWindowEntity::OnHideFinish() {
  SetVisible(false);
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

void UIWindowEntity::SetupAnim() {
  if (anim) {
    engine::Log::Info(DemangledName(typeid(*this)) + "_Anim_已经初始化");
    return;
  }
  if (!object().GetComponent<engine::Animator>()) object().AddComponent<engine::Animator>();
  anim = object().GetComponent<engine::Animator>();
}
