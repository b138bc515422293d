#pragma once
// ShowAdHelper: the general ad placement component. Authored on a screen object with what to show
// (adType) and when (whenShow): whenever it becomes active, whenever it is disabled, on a click of
// the object's button or when the object's toggle is switched on. It makes one request each time:
// a banner, the Other native, a rewarded video without callback, or the treasure box. Lives with
// its object; keeps no state beyond it.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace Vessa::AdFrame {

enum class AdType : int32_t { None = 0, Banner = 1, Native = 2, Reward = 3, Treasure = 4 };

enum class WhenShow : int32_t { OnEnable = 0, OnButtonClick = 1, OnToggleChangeOn = 2, OnDisable = 3 };

class ShowAdHelper : public engine::Component {
 public:
  // Authored on the object; read when the component is created.
  AdType adType = AdType::None;
  WhenShow whenShow = WhenShow::OnButtonClick;
  // The button and toggle on the same object, looked up when the component is created.
  engine::Ref<engine::Button> adButton;
  engine::Ref<engine::Toggle> adToggle;

  void OnAdButtonClick();
  void OnAdToggleValueChanged(bool isOn);
  void ShowAd();

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace Vessa::AdFrame
