#pragma once
// LoadingWnd: the loading window of a scene switch, the component on the root of the template
// "UI/Wnds/LoadingWnd". It shows the switch's progress as a percentage and tells ScenarioMgr when
// its open animation has ended (the switch may load the scene) and when its close animation has
// ended. Made by ScenarioMgr on its first switch, persistent, shown and hidden by every switch;
// it belongs to no window group.
#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "uiframework/UIWindowEntity.h"

class LoadingWnd : public UIWindowEntity {
 public:
  engine::Ref<engine::Text> progressBar;  // set in the template; may be missing

  // Shows progress (1.0 complete) as a whole percentage: 100 from 0.98 on, nothing above 1.0.
  void Refresh(float progress);

  void OnShow() override;
  void OnOpenFinish() override;
  void OnHideFinish() override;

 protected:
  void OnCreate() override { OnInit(); }
  void OnActivate() override { OnShow(); }
  void OnFirstFrame() override;
};
