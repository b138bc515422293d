#pragma once
// LimitObject: hides its own object on its first frame when any of its enabled ad-limit rules
// withholds (region, working time, release moment, treasure: switched off by HasTreasure or before
// its release moment). The rules are read once; a later change does not show the object again. Each enabled rule is
// asked on its own, so each writes its own log line. Before a policy is installed every rule answers no.
#include "engine/Component.h"

namespace Vessa::AdFrame {

class LimitObject : public engine::Component {
 public:
  bool useLocationLimit = false;
  bool useWorkingTimeLimit = false;
  bool useTimeLimit = false;
  bool useTreasureLimit = false;

 protected:
  void OnFirstFrame() override;
};

}  // namespace Vessa::AdFrame
