#pragma once
// AdConfigAssets: the JSON forms of the ad configuration. Writes an AdParam's wire form (compact,
// keys in the record's field order) and reads the two configuration assets "广告参数SO" and
// "特殊屏蔽SO" from the assets folder, checking every member. A file that is missing, not JSON, short
// of a member, holding a wrong type, an index outside the list or a date that is not a calendar
// date logs one error naming the file and the fault, and reads as missing (nullptr). Stateless.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdParam.h"
#include "ads/AdParamScriptObject.h"
#include "ads/SelectedDatesScriptObject.h"

namespace Vessa::AdFrame {

class AdConfigAssets {
 public:
  static constexpr std::string_view kAdParamAsset = "广告参数SO";
  static constexpr std::string_view kSelectedDatesAsset = "特殊屏蔽SO";

  static nlohmann::ordered_json ToJson(const AdParam& param);
  static std::string ToJsonText(const AdParam& param);  // the wire form, no white space

  static std::shared_ptr<const AdParamScriptObject> LoadAdParams();
  static std::shared_ptr<const SelectedDatesScriptObject> LoadSelectedDates();

  // The same checks on JSON already in hand; `file` names it in the error line.
  static std::shared_ptr<const AdParamScriptObject> ParseAdParams(const nlohmann::ordered_json& json,
                                                                  std::string_view file);
  static std::shared_ptr<const SelectedDatesScriptObject> ParseSelectedDates(const nlohmann::ordered_json& json,
                                                                             std::string_view file);
};

}  // namespace Vessa::AdFrame
