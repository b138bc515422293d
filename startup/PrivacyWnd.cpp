/*
 * Runs the privacy window, from finding or creating it to recording the player's consent. Instance
 * supplies the one window, OnCreate takes texts from the start page configuration and sizes the
 * layout, and OnFirstFrame connects the buttons and fills in the text. ShowPrivacy and
 * ShowPrivacyAgain differ only in which buttons Show reveals. Agreeing leads to the menu scene and
 * starts the ad manager.
 */
#include "startup/PrivacyWnd.h"

#include "ads/AdMgr.h"
#include "boot/StartPageParts.h"
#include "boot/TextReplace.h"
#include "core/ScenarioEnum.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/WeakCall.h"
#include "startup/StartPageConfig.h"

namespace {

// The canvas scaler on the window's own object or the nearest parent that has one.
engine::CanvasScaler* ScalerAbove(engine::Object* object) {
  // The search includes the object itself; a null object gives null at once.
  for (; object; object = object->parent())
    if (auto* scaler = object->GetComponent<engine::CanvasScaler>()) return scaler;
  return nullptr;
}

}  // namespace

PrivacyWnd* PrivacyWnd::Instance() {
  // Tried in order: the window already held, one present in the world, and last a new one made
  // from the template. Callers must expect null when the template can't supply one.
  if (PrivacyWnd* held = instance.get()) return held;
  engine::World& world = engine::host().world;
  PrivacyWnd* window = world.FindFirst<PrivacyWnd>();
  if (!window) {
    const engine::Template* tmpl = engine::Assets::LoadTemplate(kTemplatePath);
    if (!tmpl) {
      engine::Log::Error(std::string(kTemplatePath));
      return nullptr;
    }
    engine::Object* made = world.Instantiate(*tmpl);
    window = made ? made->GetComponent<PrivacyWnd>() : nullptr;
    if (!window) {
      engine::Log::Error(std::string(kTemplatePath) + " has no PrivacyWnd component");
      // An object without the component is of no use here and would otherwise stay in the world.
      if (made) world.Destroy(made);
      return nullptr;
    }
  }
  // Applies to a window found in the world as well as to one made here.
  world.MarkPersistent(&window->object());
  instance = window;
  return window;
}

void PrivacyWnd::OnCreate() {
  if (!startAllData) {
    startAllData = StartPageConfig::Load();
    // Returning here leaves panelRect and canvasScaler unset, and the sizes are not adjusted.
    if (!startAllData) return;
  }
  const Vessa::AdFrame::StartAllData& data = startAllData->GetAdParam().startAllData;
  YSCompany = data.YSCompany;
  usingTextArea = data.usingTextArea;
  YSCompanyTextArea = data.YSCompanyTextArea;
  engine::Object* panel = StartAllPanel.get();
  panelRect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
  canvasScaler = ScalerAbove(&object());
  AdjustPanelSize();
}

void PrivacyWnd::AdjustPanelSize() {
  // Without a panel the screen is taken as landscape.
  bool portrait = false;
  if (engine::RectTransform* panel = panelRect.get()) {
    // Strictly taller, so a square screen counts as landscape.
    portrait = engine::Screen::height > engine::Screen::width;
    const engine::Vec2 size = portrait ? portraitSize : landscapeSize;
    panel->SetSize(size.x, size.y);
  }
  // The text's scroll view spans the reference's width.
  const engine::Vec2 reference = engine::Screen::ReferenceFor(portrait);
  if (engine::CanvasScaler* scaler = canvasScaler.get()) scaler->referenceResolution = reference;
  if (engine::RectTransform* scroll = scollViewRect.get()) scroll->SetSize(reference.x, portrait ? 700 : 300);
}

void PrivacyWnd::OnFirstFrame() {
  // Without a panel, no button gets its handler and the text stays as the scene has it.
  if (!StartAllPanel) return;
  startpage::OnClick(ysok, engine::WeakCall(this, &PrivacyWnd::Agree));
  startpage::OnClick(ysno, [] {});  // declining leaves the window open
  startpage::OnClick(ysknow, engine::WeakCall(this, &PrivacyWnd::Hide));
  if (engine::Text* text = ysText.get()) {
    if (usingTextArea) {
      text->SetText(YSCompanyTextArea);
    } else {
      // Here the scene's own text serves as the template: its "COMPANY" marks are replaced with
      // the configured name. The branch above takes the whole text from the configuration instead.
      std::string filled = text->text();
      ReplaceAll(filled, "COMPANY", YSCompany);
      text->SetText(filled);
    }
  }
}

void PrivacyWnd::ShowPrivacy() { Show(true); }
void PrivacyWnd::ShowPrivacyAgain() { Show(false); }

// For consent the agree and decline buttons show; for reading again only ysknow does, which just
// closes the window.
void PrivacyWnd::Show(bool forConsent) {
  // Hide switches off the whole object, so it must be made active again before its parts can be
  // seen.
  object().SetActive(true);
  startpage::SetShown(StartAllPanel.get(), true);
  startpage::SetShown(startpage::ObjectOf(ysok), forConsent);
  startpage::SetShown(startpage::ObjectOf(ysno), forConsent);
  startpage::SetShown(startpage::ObjectOf(ysknow), !forConsent);
}

// Consent is stored before the ad manager is started. The menu is requested first, and the window
// is hidden without waiting for it to load.
void PrivacyWnd::Agree() {
  world().LoadSceneAsync(SceneIndex(ScenarioEnum::Menu));
  Hide();
  engine::host().prefs->SetInt(kConsentKey, kConsentValue);
  Vessa::AdFrame::AdMgr::StartWithConsent();
}

// Deactivates the window without destroying it, so it can be shown again later.
void PrivacyWnd::Hide() { object().SetActive(false); }
