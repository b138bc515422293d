/*
 * Copies the page's texts and age rating from the configuration at creation, then on the first
 * frame looks the panel's children up by name, wires the three buttons and fills the labels. In
 * the advisory the stored preference picks the timed call that follows: finish, or YSshow, from
 * which the agree press leads to finish as well. The later methods work on the objects found on
 * the first frame, so those lookups have to come first.
 */
#include "startup/StartAll.h"

#include <optional>
#include <string_view>

#include "ads/AdMgr.h"
#include "boot/GameEntry.h"
#include "boot/StartPageParts.h"
#include "boot/TextReplace.h"
#include "core/ScenarioEnum.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/WeakCall.h"
#include "engine/ui/Text.h"
#include "startup/StartPageConfig.h"

namespace {
constexpr int kPrivacyPolicyMessage = -2;
}  // namespace

void StartAll::OnCreate() {
  // A configuration assigned beforehand is kept. When loading fails, the early return leaves the
  // field defaults standing, so age stays Age_12.
  if (!startAllData) {
    startAllData = StartPageConfig::Load();
    if (!startAllData) return;
  }
  const Vessa::AdFrame::StartAllData& data = startAllData->GetAdParam().startAllData;
  YSCompany = data.YSCompany;
  company = data.company;
  accession = data.accession;
  age = data.age;
}

void StartAll::OnFirstFrame() {
  engine::Object* panel = StartAllPanel.get();
  if (!panel) return;
  using startpage::ButtonAt;
  using startpage::Find;
  advise = Find(panel, "advise");
  YS = Find(panel, "YS");
  ysok = ButtonAt(YS.get(), "ysok");
  ysno = ButtonAt(YS.get(), "ysno");
  ysknow = ButtonAt(YS.get(), "ysknow");
  ageP = Find(advise.get(), "age");
  engine::Object* icons = ageP.get();
  startpage::ShowAgeIcon(age, Find(icons, "8"), Find(icons, "12"), Find(icons, "16"));

  startpage::OnClick(ysok, engine::WeakCall(this, &StartAll::Agree));
  startpage::OnClick(ysno, [] {});  // declining leaves the page as it is
  startpage::OnClick(ysknow, engine::WeakCall(this, &StartAll::Acknowledge));

  // The text sits in "Scroll View"'s viewport content.
  engine::Object* scroll = Find(YS.get(), "Scroll View");
  // Each level is checked for a child before child(0) is taken; a missing or childless level makes
  // content null.
  engine::Object* viewport = scroll && scroll->childCount() > 0 ? scroll->child(0) : nullptr;
  engine::Object* content = viewport && viewport->childCount() > 0 ? viewport->child(0) : nullptr;
  if (engine::Text* text = startpage::TextAt(content, "Text")) {
    std::string filled = text->text();
    ReplaceAll(filled, "COMPANY", YSCompany);
    text->SetText(filled);
  }
  if (engine::Text* text = startpage::TextAt(advise.get(), "accession")) text->SetText(accession);
  if (engine::Text* text = startpage::TextAt(advise.get(), "company")) text->SetText(company);

  // Returns after the wiring and the texts, so a later YSshow brings up a page whose buttons
  // already work. No timer starts and the preference store is left alone.
  if (!InAdvise) {
    panel->SetActive(false);
    return;
  }
  startpage::SetShown(advise.get(), true);
  startpage::SetShown(YS.get(), false);
  engine::PreferenceStore& prefs = *engine::host().prefs;
  // The fallback 0 makes a key that was never stored count as no consent.
  if (prefs.GetInt(StorageKey, 0) > 0) {
    // Consent is there: the ad framework's lookups run during the advisory, ready for the menu.
    Vessa::AdFrame::AdMgr::StartWithConsent();
    Invoke("finish", kAdviseSeconds, [this] { finish(); });
  } else {
    prefs.DeleteAll();  // until consent is given, every start begins from an empty store
    Invoke("YSshow", kAdviseSeconds, [this] { YSshow(); });
  }
}

void StartAll::YSAgain() {
  if (CommonSDKComponent* bridge = GameEntry::CommonSDK.get())
    bridge->SendGameMessageToPlatform(kPrivacyPolicyMessage, std::nullopt);
  else
    engine::Log::Warning(
        "StartAll: GameEntry.CommonSDK is empty (this start page has no boot entry); the privacy-policy request "
        "(message -2) is not sent");
}

void StartAll::YSshow() {
  startpage::SetShown(StartAllPanel.get(), true);
  startpage::SetShown(YS.get(), true);
  startpage::SetShown(startpage::ObjectOf(ysok), true);
  startpage::SetShown(startpage::ObjectOf(ysno), true);
  startpage::SetShown(startpage::ObjectOf(ysknow), false);
}

// finish hides the panel a second time, which changes nothing; it loads the menu only when
// InAdvise is set.
void StartAll::Agree() {
  engine::host().prefs->SetInt(StorageKey, 1);
  Vessa::AdFrame::AdMgr::StartWithConsent();
  HidePanel();
  finish();
}

// Unlike Agree, does not go on to finish, so the current scene stays.
void StartAll::Acknowledge() {
  engine::host().prefs->SetInt(StorageKey, 1);
  Vessa::AdFrame::AdMgr::StartWithConsent();
  HidePanel();
}

void StartAll::finish() {
  HidePanel();
  if (!InAdvise) return;
  engine::Log::Info("页面跳转");
  world().LoadSceneAsync(SceneIndex(ScenarioEnum::Menu));
}

void StartAll::HidePanel() { startpage::SetShown(StartAllPanel.get(), false); }
