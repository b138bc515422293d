#pragma once
// PairSwitchAdLimit<Self>: what TarskAdLimit and QuenbyAdLimit share. The record's Quill_PKG and
// Sorrel are read as comma-separated lists; OnInit asks the parameter service once per pair and
// keeps the switch values in getGGTypes. The state is class-wide and, through the template
// parameter, one copy per policy class. Self supplies kBodySeparator, the text between the index
// and the body in the answer's log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdLimit.h"
#include "ads/RemoteSwitch.h"

namespace Vessa::AdFrame {

template <class Self>
class PairSwitchAdLimit : public AdLimit {
 public:
  void OnInit(std::shared_ptr<const AdParamScriptObject> param,
              std::shared_ptr<const SelectedDatesScriptObject> selectedParam) override {
    AdLimit::OnInit(param, std::move(selectedParam));
    if (param) RemoteSwitch::StartPairs(*this, param->GetAdParam(), Quill_PKG, Sorrel, getGGTypes, &MyHttpGet);
  }

  static engine::Routine MyHttpGet(std::string address, int i) {
    return RemoteSwitch::PairRequest(std::move(address), i, getGGTypes, GD, Self::kBodySeparator);
  }

  static inline std::vector<int32_t> getGGTypes;
  static inline int32_t GD = 0;
  static inline std::string Quill_PKG;
  static inline std::string Sorrel;

  static void ResetForTests() {
    getGGTypes.clear();
    GD = 0;
    Quill_PKG.clear();
    Sorrel.clear();
  }
};

}  // namespace Vessa::AdFrame
