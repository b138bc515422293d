#pragma once
// SingleSwitchAdLimit<Self>: what the Morrow family shares. OnInit asks the parameter service once
// for the record's whole Quill_PKG and Sorrel texts and keeps the switch value in getGGType. The
// state is class-wide and, through the template parameter, one copy per policy class.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/AdLimit.h"
#include "ads/RemoteSwitch.h"

namespace Vessa::AdFrame {

template <class Self>
class SingleSwitchAdLimit : public AdLimit {
 public:
  void OnInit(std::shared_ptr<const AdParamScriptObject> param,
              std::shared_ptr<const SelectedDatesScriptObject> selectedParam) override {
    AdLimit::OnInit(param, std::move(selectedParam));
    if (param) RemoteSwitch::StartSingle(*this, param->GetAdParam(), Quill_PKG, Sorrel, &MyHttpGet);
  }

  static engine::Routine MyHttpGet(std::string address) {
    return RemoteSwitch::SingleRequest(std::move(address), getGGType, GD);
  }

  static inline int32_t getGGType = 0;
  static inline int32_t GD = 0;
  static inline std::string Quill_PKG;
  static inline std::string Sorrel;

  static void ResetForTests() {
    getGGType = 0;
    GD = 0;
    Quill_PKG.clear();
    Sorrel.clear();
  }
};

}  // namespace Vessa::AdFrame
