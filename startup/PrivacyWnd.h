#pragma once
// PrivacyWnd: the privacy window of the consent builds, made on demand from the template
// "UI/Wnd/PrivacyWnd" and reached through Instance(). It shows the privacy text (the company put
// into its template, or a whole text from the configuration), for consent (agree, disagree) or
// for reading (acknowledge); agreeing stores 2 under "PrivacyWnd", starts the ad
// manager and loads the menu. Sized once,
// when it is created, for the screen's orientation. Once made it survives scene changes and lives
// for the rest of the run; hiding it keeps it. Advise calls it; a new host forgets it.
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdParamScriptObject.h"
#include "ads/StartAllData.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class PrivacyWnd : public engine::Component {
 public:
  static constexpr std::string_view kTemplatePath = "UI/Wnd/PrivacyWnd";
  static constexpr std::string_view kConsentKey = "PrivacyWnd";
  static constexpr int kConsentValue = 2;

  engine::Ref<engine::Object> StartAllPanel;
  std::shared_ptr<const Vessa::AdFrame::AdParamScriptObject> startAllData;  // loaded when not set
  std::string YSCompany = Vessa::AdFrame::StartAllData{}.YSCompany;
  bool usingTextArea = false;  // true: ysText shows YSCompanyTextArea as it is
  std::string YSCompanyTextArea;
  engine::Ref<engine::Text> ysText;
  engine::Ref<engine::Button> ysok;
  engine::Ref<engine::Button> ysno;
  engine::Ref<engine::Button> ysknow;
  engine::Vec2 portraitSize{800, 600};
  engine::Vec2 landscapeSize{1000, 500};
  engine::Ref<engine::RectTransform> scollViewRect;
  engine::Ref<engine::RectTransform> panelRect;
  engine::Ref<engine::CanvasScaler> canvasScaler;

  // The one window: the one held, else the first active one, else a new one from the template;
  // marked to survive scene changes. nullptr (logged) when the template is missing.
  static PrivacyWnd* Instance();

  void ShowPrivacy();       // agree and disagree, no acknowledge
  void ShowPrivacyAgain();  // acknowledge only; bound to a button
  void AdjustPanelSize();

  static void ResetForTests() { instance = nullptr; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void Show(bool forConsent);
  void Agree();
  void Hide();

  // The original guards creation with `instanceLock`; everything here runs on the main thread,
  // so there is nothing for a lock to guard.
  static inline engine::Ref<PrivacyWnd> instance;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
