#pragma once
// TreasureBtn: a scene button that opens the treasure box. On its first frame it takes the button
// on its own object and wires it to TreasureWnd::Open() only if the ad manager allows the
// treasure box at that moment; otherwise the button stays without effect for its whole life.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

class TreasureBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;

 protected:
  void OnFirstFrame() override;
};
