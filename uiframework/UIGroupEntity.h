#pragma once
// UIGroupEntity: the base of every window group, a component on the group's object, which holds a
// canvas and the group's windows below it. At creation the group registers itself and its windows
// with UIMgr, shows itself, sorts its canvas by Priority() x 100 and survives scene loads; a
// second group of the same class destroys its own object instead. Groups live until destroyed;
// UIMgr and the scene switcher show and hide them.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

class UIWindowEntity;

class UIGroupEntity : public engine::Component {
 public:
  // Filled at initialisation: every window on the group's object and below, inactive included.
  std::vector<engine::Ref<UIWindowEntity>> windowArr;
  // Set in the scene: the windows shown whenever the group is shown; empty entries are skipped.
  std::vector<engine::Ref<UIWindowEntity>> OpenWindowArr;

  virtual int32_t Priority() const { return priority; }
  bool Visible() const { return visible; }
  // Stores the value and sets the activity of the group's object, every time.
  void SetVisible(bool value);

  virtual void OnInit();
  virtual void OnShow();
  virtual void OnHide();

 protected:
  void OnCreate() override;
  void OnDestroy() final;

  int32_t priority = 0;  // not stored with the scene: 0 unless a subclass overrides Priority()
  bool visible = false;
};
