#include "startup/Advise.h"

#include "ads/AdMgr.h"
#include "boot/StartPageParts.h"
#include "core/ScenarioEnum.h"
#include "engine/Host.h"
#include "engine/ui/Text.h"
#include "startup/PrivacyWnd.h"
#include "startup/StartPageConfig.h"

void Advise::OnCreate() {
  startAllData = StartPageConfig::Load();
  if (!startAllData) return;
  const Vessa::AdFrame::StartAllData& data = startAllData->GetAdParam().startAllData;
  company = data.company;
  accession = data.accession;
  age = data.age;
}

void Advise::OnFirstFrame() {
  startpage::ShowAgeIcon(age, age8.get(), age12.get(), age16.get());
  engine::PreferenceStore& prefs = *engine::host().prefs;
  if (prefs.GetInt(kConsentKey, 0) <= 0) {
    prefs.DeleteAll();  // until consent is given, every start begins from an empty store
    Invoke("ShowPrivacy", kAdviseSeconds, [this] { ShowPrivacy(); });
  } else {
    // Consent is there: the ad framework's lookups run during the advisory, ready for the menu.
    Vessa::AdFrame::AdMgr::StartWithConsent();
    Invoke("LoadScene", kAdviseSeconds, [this] { LoadScene(); });
  }
  if (engine::Text* text = startpage::TextAt(&object(), "accession")) text->SetText(accession);
  if (engine::Text* text = startpage::TextAt(&object(), "company")) text->SetText(company);
}

void Advise::LoadScene() { world().LoadSceneAsync(SceneIndex(ScenarioEnum::Menu)); }

void Advise::ShowPrivacy() {
  if (PrivacyWnd* window = PrivacyWnd::Instance()) window->ShowPrivacy();
}
