#pragma once
// StartAllData: the texts of the privacy window and the age advisory page, plain data inside the
// configuration record; read by the start pages.
#include <string>

#include "ads/AdConfigEnums.h"

namespace Vessa::AdFrame {

struct StartAllData {
  bool usingTextArea = false;
  std::string YSCompany = "Halvane科技有限公司";
  std::string YSCompanyTextArea;
  std::string company = "著作权人：青岚互动工作室";
  std::string accession = "登记号：2024SR0000000";
  Age age = Age::Age_12;
  friend bool operator==(const StartAllData&, const StartAllData&) = default;
};

}  // namespace Vessa::AdFrame
