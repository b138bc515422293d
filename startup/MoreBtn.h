#pragma once
// MoreBtn: the more-games button, shown on OPPO builds only (decided once, on its first frame); a
// tap asks the OPPO vendor component for the store's more-games page (event 12). A scene component
// on the button's own object.
#include "engine/Component.h"

class MoreBtn : public engine::Component {
 public:
  static constexpr int kMoreGamesEvent = 12;

  void MoreGameBtnOnClick();

 protected:
  void OnFirstFrame() override;
};
