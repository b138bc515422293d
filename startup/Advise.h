#pragma once
// Advise: the advisory page of a consent build's first scene (age icon, rights-holder and
// registration lines). It clears the whole preference store at every start until the privacy
// window has stored consent under "PrivacyWnd", and 3 s after it is shown either opens the privacy
// window (no consent) or loads the menu; with consent stored it starts the ad manager at once. A
// scene component of the first scene; ends with it.
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdConfigEnums.h"
#include "ads/AdParamScriptObject.h"
#include "ads/StartAllData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"

class Advise : public engine::Component {
 public:
  static constexpr float kAdviseSeconds = 3;
  static constexpr std::string_view kConsentKey = "PrivacyWnd";

  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> startAllData;  // always loaded at creation
  std::string company = Vessa::AdFrame::StartAllData{}.company;
  std::string accession = Vessa::AdFrame::StartAllData{}.accession;
  Vessa::AdFrame::Age age = Vessa::AdFrame::Age::Age_12;
  engine::Ref<engine::Object> age8;
  engine::Ref<engine::Object> age12;
  engine::Ref<engine::Object> age16;

  void LoadScene();    // the menu, scene 1
  void ShowPrivacy();  // the privacy window, for consent

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};
