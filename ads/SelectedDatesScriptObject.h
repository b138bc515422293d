#pragma once
// SelectedDatesScriptObject: the configuration asset "特殊屏蔽SO", a list of special dates. Loaded
// by the ad manager and handed to the policy; AddDate is its authoring operation.
#include <vector>

#include "ads/DateInfo.h"

namespace Vessa::AdFrame {

struct SelectedDatesScriptObject {
  std::vector<DateInfo> selectedDates;

  void AddDate(const SerializableDateTime& date, int32_t type);
  std::vector<DateInfo>& GetSelectedDates() { return selectedDates; }
  const std::vector<DateInfo>& GetSelectedDates() const { return selectedDates; }
};

}  // namespace Vessa::AdFrame
