/*
 * Appends one record per call, in call order; an equal date added twice is kept twice.
 */
#include "ads/SelectedDatesScriptObject.h"

namespace Vessa::AdFrame {

void SelectedDatesScriptObject::AddDate(const SerializableDateTime& date, int32_t type) {
  DateInfo info;
  info.date = date;
  info.SetDateFromString(date);
  info.type = type;
  selectedDates.push_back(std::move(info));
}

}  // namespace Vessa::AdFrame
