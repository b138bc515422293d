#pragma once
// StartAll: the consent start page in one panel, holding the advisory page "advise" and the
// privacy page "YS". As the first scene's page (InAdvise) it shows the advisory, clears the whole
// preference store at every start until consent is stored under StorageKey, and after 3 s either
// loads the menu (consent given) or brings up the privacy page. The ad manager starts as soon as
// consent is there: found stored on the first frame, or at the agree or acknowledge press. A scene component of the
// first scene; it ends with that scene.
#include <memory>
#include <string>

#include "ads/AdConfigEnums.h"
#include "ads/AdParamScriptObject.h"
#include "ads/StartAllData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class StartAll : public engine::Component {
 public:
  static constexpr float kAdviseSeconds = 3;

  bool InAdvise = false;  // false: the panel is hidden on the first frame
  engine::Ref<engine::Object> StartAllPanel;
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> startAllData;
  // Replaced from the configuration at creation; these defaults stand when it is missing.
  std::string YSCompany = Vessa::AdFrame::StartAllData{}.YSCompany;
  std::string company = Vessa::AdFrame::StartAllData{}.company;
  std::string accession = Vessa::AdFrame::StartAllData{}.accession;
  Vessa::AdFrame::Age age = Vessa::AdFrame::Age::Age_12;
  std::string StorageKey = "marlo";  // integer preference; > 0 is consent

  // Looked up under the panel on the first frame.
  engine::Ref<engine::Object> advise;
  engine::Ref<engine::Object> YS;
  engine::Ref<engine::Button> ysok;
  engine::Ref<engine::Button> ysno;
  engine::Ref<engine::Button> ysknow;
  engine::Ref<engine::Object> ageP;

  // Asks the Android side to show the privacy policy again (message -2); bound to a button.
  void YSAgain();
  // The privacy page for consent: "YS" with agree and disagree, acknowledge hidden.
  void YSshow();
  void finish();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void Agree();
  void Acknowledge();
  void HidePanel();
};
