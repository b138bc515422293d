#pragma once
// RemoteSwitch: the client side of the operators' remote parameter service shared by the
// remote-switch policies: the request address, the answer parser, and the two request routines
// (one per package/parameter pair, or one for the whole texts) that write into the policy's
// class-wide values. Stateless itself; the values it writes belong to the calling policy class.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdParam.h"
#include "engine/Routine.h"

namespace Vessa::AdFrame {

class AdLimit;

class RemoteSwitch {
 public:
  static constexpr int kDefaultPort = 15855;

  // "http://" + the "params" service host (":15855" added unless it carries a port) +
  // "/api/index/params?pkm=...&canshu=...&url=new&yys=yd", the two values percent-encoded.
  static std::string Address(std::string_view package, std::string_view parameter);

  // The answer's switch value (GG) and second value (GD), each when present as a digit. The
  // position after "&" is read with white space round it and an optional "+"; a position that is
  // still no integer is logged and reads as 0.
  struct Answer {
    std::optional<int32_t> gg;
    std::optional<int32_t> gd;
  };
  static Answer Parse(std::string_view body);

  // Texts split at every `separator`, empty pieces kept; `trim` removes white space round each.
  static std::vector<std::string> Split(std::string_view text, char separator, bool trim);
  static std::string Join(const std::vector<int32_t>& values);  // "0,1"

  // Pair policies: element `slot` above 0 allows; otherwise the refusal for `ad` is logged (empty
  // list, too short, or every value joined).
  static bool SwitchOn(const std::vector<int32_t>& values, size_t slot, std::string_view ad);
  // Morrow family: `value` above `above` allows; otherwise logs `refusal` followed by the value.
  static bool SingleSwitchOn(int32_t value, int32_t above, std::string_view refusal);

  // Copy the record's texts into the policy's class-wide ones and start the requests on `owner`:
  // one per pair (the i-th package with the i-th parameter, trimmed), into `values` reset to zeros;
  // or one for the whole texts.
  static void StartPairs(AdLimit& owner, const AdParam& record, std::string& Quill_PKG, std::string& Sorrel,
                         std::vector<int32_t>& values, engine::Routine (*get)(std::string, int));
  static void StartSingle(AdLimit& owner, const AdParam& record, std::string& Quill_PKG, std::string& Sorrel,
                          engine::Routine (*get)(std::string));

  // One pair's request: logs, then stores the answer in slot i of `values` and in `gd`.
  // `bodySeparator` is the text between the index and the body in the answer's log line.
  static engine::Routine PairRequest(std::string address, int i, std::vector<int32_t>& values, int32_t& gd,
                                     std::string_view bodySeparator);
  // The Morrow family's single request: stores the answer in `value` and `gd`.
  static engine::Routine SingleRequest(std::string address, int32_t& value, int32_t& gd);
};

}  // namespace Vessa::AdFrame
