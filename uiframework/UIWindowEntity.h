#pragma once
// UIWindowEntity: the base of every window, a component on the window's own object. It owns the
// window's shown state and drives its animation state machine ("OnShow", "OnHide"); the hooks
// OnUIOpen and OnUIClose on those states report when an animation has ended. A window lives with
// its object; its group registers it with UIMgr, and UIMgr, buttons and the group call the
// operations below. A window without an animation state machine opens and closes at once.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/anim/Animator.h"

class UIGroupEntity;

class UIWindowEntity : public engine::Component {
 public:
  // May be set in the scene; otherwise the machine on the window's own object, if any.
  engine::Ref<engine::Animator> anim;

  const std::string& WindowName() const;
  void SetWindowName(std::string name);
  UIGroupEntity* CurrentGroup() const;
  void SetCurrentGroup(UIGroupEntity* group);
  bool Operable() const { return operable; }
  void SetOperable(bool value) { operable = value; }
  bool Visible() const { return visible; }
  // Shows or hides the window's own object; nothing happens when the value is unchanged.
  void SetVisible(bool value);

  // Runs OnInit the first time it is called and never again: the group initialises its windows
  // when it registers them, before they are first shown (created); a window without a group
  // initialises itself when it is created.
  void Initialise();
  virtual void OnInit();
  virtual void OnRecycle() {}
  virtual void OnShow();
  virtual void OnOpenAnimation();
  virtual void OnOpenFinish();
  virtual void OnHide();
  virtual void OnHideAnimation();
  virtual void OnHideFinish();
  // Extension points; nothing in the game calls them.
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnCoverd() {}
  virtual void OnUncoverd() {}
  virtual void OnFocus() {}
  virtual void OnDefocus() {}
  virtual void OnDeepChange(int32_t _uiGroupDeep, int32_t _depthInUIGroup) {}
  virtual void OnUpdate() {}

  // The editor's animation set-up: gives the window an animation state machine once.
  void SetupAnim();

 protected:
  void OnCreate() override { Initialise(); }
  void OnActivate() override { OnShow(); }

  engine::Ref<UIGroupEntity> currentGroup;
  bool operable = false;
  bool visible = false;

 private:
  bool initialised_ = false;
};
