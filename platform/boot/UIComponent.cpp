/*
 * Shows the start page and runs the start-up chain that ends in loading the menu scene. OnShow
 * fills the page, records the agreement and starts the vendor's ad SDK; a reply of 1 then starts
 * the next step: the game centre, on HUAWEI a login, and at last a delayed gameIn. chain_ holds
 * the step being waited for, and the reply handlers check it through Expecting, so a repeated or
 * late reply cannot run a step twice. The development server skips the vendor steps and goes
 * straight to the delay.
 */
#include "platform/boot/UIComponent.h"

#include <optional>
#include <string>
#include <string_view>

#include "ads/AdConfigAssets.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Vessa_Debug.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "platform/boot/SceneComponent.h"
#include "platform/boot/StartPageParts.h"
#include "platform/boot/TextReplace.h"

namespace {

using startpage::ChildAt;
using startpage::ObjectOf;
using startpage::SetShown;

constexpr std::string_view kAgreeKey = "IsAgree";
constexpr int kMenuScene = 1;
constexpr int kSplashEvent = 6;  // EVENT_ADKAIPING of every vendor

// The store's official images: a child of pag_Advise and a child of rt_content per channel.
struct OfficialImages {
  int32_t channel;
  std::string_view advise;
  std::string_view protocol;
};
constexpr OfficialImages kOfficialImages[] = {
    {PlatformMessage::PLATFORM_OPPO, "oppoImage", "oppopro"},
    {PlatformMessage::PLATFORM_VIVO, "vivoImage", "vivopro"},
    {PlatformMessage::PLATFORM_HUAWEI, "hwImage", "huaweipro"},
    {PlatformMessage::PLATFORM_Ohayoo, "ohayooImage", "ohayoopro"},
    {PlatformMessage::PLATFORM_XiaoMi, "xiaomiImage", "xiaomipro"},
};

// A vendor component of the registry; an empty entry stops the chain with a warning.
template <class T>
T* Registered(const engine::Ref<T>& entry, std::string_view name) {
  // The callers set chain_ before they ask for the vendor, so on null the chain stays at that step
  // with no request sent.
  T* vendor = entry.get();
  if (!vendor)
    engine::Log::Warning("UIComponent: GameEntry." + std::string(name) + " is empty; the start-up chain stops here");
  return vendor;
}

}  // namespace

void UIComponent::OnCreate() {
  // An asset that is already set is kept, and loading is the fallback. With neither, the version,
  // company and age fields keep the values they had.
  if (!startAllData) {
    startAllData = Vessa::AdFrame::AdConfigAssets::LoadAdParams();
    if (!startAllData) {
      engine::Log::Error("广告参数SO没找到");
      return;
    }
  }
  const Vessa::AdFrame::StartAllData& data = startAllData->GetAdParam().startAllData;
  versionNum = data.accession;
  comp = data.company;
  ageIndex = data.age;
}

// Wraps a reply handler for a vendor's callback slot. The vendor component keeps the callback
// after it has run, so the page is held by a Ref and looked up at each call; when the Ref gives
// null, the reply does nothing.
std::function<void(int)> UIComponent::Callback(void (UIComponent::*handler)(int)) {
  return [self = engine::Ref<UIComponent>(this), handler](int code) {
    if (UIComponent* page = self.get()) (page->*handler)(code);
  };
}

void UIComponent::OnShow() {
  // The page's object is built hidden, so that a boot that stops before this shows nothing;
  // showing it creates the component first (the configuration is read then).
  object().SetActive(true);
  ShowAdvisoryLine();
  ShowAgeIcon();
  engine::host().prefs->SetInt(kAgreeKey, 1);

  // This branch returns before any vendor is asked and before the close button gets its listener;
  // chain_ goes directly to WaitingToEnter.
  if (PlatformMessage::mServertype == PlatformMessage::SERVER_DEV) {
    SetShown(pag_Protocol.get(), false);
    ScheduleGameIn();
    return;
  }
  ShowAdvisoryVariant();
  FillProtocolText();
  if (engine::Button* close = btn_close.get())
    close->AddListener([self = engine::Ref<UIComponent>(this)] {
      if (UIComponent* page = self.get()) page->OnClickBtnClose();
    });
  // The agreement was recorded above, so the page never waits for a decision.
  ShowAgreedState();
  // Passing true lets Ohayoo start here too; the agree button passes false.
  StartAdInit(true);
  initoffcial();
}

void UIComponent::ShowAdvisoryLine() {
  engine::Text* line = adviseComp.get();
  if (!line) return;
  // The version number is the text of this line's first child, so hiding the line hides both.
  if (comp.empty()) {
    line->object().SetActive(false);
    return;
  }
  line->SetText(comp);
  engine::Object* first = ChildAt(&line->object(), 0);
  adviseNUM = first ? first->GetComponent<engine::Text>() : nullptr;
  if (engine::Text* number = adviseNUM.get()) number->SetText(versionNum);
}

void UIComponent::ShowAgeIcon() {
  engine::Object* icons = age.get();
  if (!icons) return;
  // Shows the one icon whose place equals ageIndex: with 2, child 2 is shown and the others are
  // hidden. An index that matches no child hides them all. Both sides are compared as signed
  // 64-bit, so a negative index is not read as a huge unsigned one.
  for (size_t p = 0; p < icons->childCount(); ++p)
    icons->child(p)->SetActive(static_cast<int64_t>(p) == static_cast<int64_t>(ageIndex));
}

// Child 0 of the advisory page is the common variant; VIVO swaps it for child 1 and HUAWEI for
// child 2, while other channels leave the page as built. HUAWEI also gets the two buttons of its
// login page wired here, ready for a failed login.
void UIComponent::ShowAdvisoryVariant() {
  engine::Object* advise = pag_Advise.get();
  switch (PlatformMessage::mChannel) {
    case PlatformMessage::PLATFORM_VIVO:
      SetShown(ChildAt(advise, 0), false);
      SetShown(ChildAt(advise, 1), true);
      break;
    case PlatformMessage::PLATFORM_HUAWEI: {
      SetShown(ChildAt(advise, 0), false);
      SetShown(ChildAt(advise, 2), true);
      engine::Ref<UIComponent> self(this);
      engine::Object* login = pag_hwlogin.get();
      if (engine::Object* exit = startpage::Find(login, "BtnExit"))
        if (auto* button = exit->GetComponent<engine::Button>())
          button->AddListener([self] {
            if (UIComponent* page = self.get()) page->OnClickBtnNO();
          });
      if (engine::Object* enter = startpage::Find(login, "BtnEnter"))
        if (auto* button = enter->GetComponent<engine::Button>())
          button->AddListener([self] {
            if (UIComponent* page = self.get()) page->RetryHuaweiLogin();
          });
      break;
    }
    default:
      break;
  }
}

void UIComponent::FillProtocolText() {
  engine::Text* protocol = text_protocol.get();
  if (!protocol) return;
  // Works on the text shown now, not on a kept template, so the placeholders are there only for
  // the first fill.
  std::string text = protocol->text();
  ReplaceAll(text, "@Pararm1", PlatformMessage::mCompany);
  ReplaceAll(text, "@Pararm2", PlatformMessage::mQQ);
  protocol->SetText(text);
}

void UIComponent::ShowAgreedState() {
  SetShown(pag_Protocol.get(), false);
  SetShown(pag_btn.get(), false);
  SetShown(ObjectOf(btn_close), true);
  // Only the minimum offsets change; the maximum ones are handed back as they are.
  if (engine::RectTransform* mask = rt_mask.get()) mask->SetOffsets({20, 10}, mask->offsetMax());
}

// Starts the chain by asking the channel's vendor to set up its ad SDK. AdInit is let through as
// well as NotStarted, so the agree button can ask again while the first request is unanswered;
// Send then replaces the stored callback with an equal one.
void UIComponent::StartAdInit(bool withOhayoo) {
  // Once the ad SDK has answered, the chain is past this step: asking again would run it twice.
  if (chain_ != ChainStep::NotStarted && chain_ != ChainStep::AdInit) return;
  const std::optional<std::string> none;
  const ChainStep before = chain_;
  // Set before the request, so that a reply arriving during the call passes Expecting.
  chain_ = ChainStep::AdInit;
  switch (PlatformMessage::mChannel) {
    case PlatformMessage::PLATFORM_OPPO:
      if (auto* oppo = Registered(GameEntry::OPPOSDK, "OPPOSDK")) oppo->OPPOADInit(none, Callback(&UIComponent::PlatformADinitCallBack));
      break;
    case PlatformMessage::PLATFORM_VIVO:
      if (auto* vivo = Registered(GameEntry::VIVOSDK, "VIVOSDK")) vivo->VIVOADInit(none, Callback(&UIComponent::PlatformADinitCallBack));
      break;
    case PlatformMessage::PLATFORM_HUAWEI:
      if (auto* huawei = Registered(GameEntry::HUAWEISDK, "HUAWEISDK"))
        huawei->HUAWEIADInit(none, Callback(&UIComponent::PlatformADinitCallBack));
      break;
    case PlatformMessage::PLATFORM_Ohayoo:
      if (!withOhayoo) {
        // The agree button does not start Ohayoo. Putting the old step back keeps a request made
        // by OnShow valid: if chain_ was AdInit, its reply is still accepted.
        chain_ = before;
        break;
      }
      if (auto* ohayoo = Registered(GameEntry::OhayooSDK, "OhayooSDK"))
        ohayoo->OhayooADInit(none, Callback(&UIComponent::PlatformADinitCallBack));
      break;
    case PlatformMessage::PLATFORM_XiaoMi:
      if (auto* xiaomi = Registered(GameEntry::XiaoMiSDK, "XiaoMiSDK"))
        xiaomi->XiaoMiADInit(none, Callback(&UIComponent::PlatformADinitCallBack));
      break;
    default:
      chain_ = ChainStep::NotStarted;  // no store, or HONOR: no chain
      break;
  }
}

// True when chain_ is at the step the reply belongs to. If the ad SDK answers 1 twice, the first
// answer moves chain_ to GameCenter, so the second gets false here and starts nothing.
bool UIComponent::Expecting(ChainStep step, std::string_view what, int code) {
  if (chain_ == step) return true;
  // One bit per step, so the first late reply of each step is logged and the later ones are
  // silent.
  const uint32_t bit = 1u << static_cast<unsigned>(step);
  if (!(warnedLate_ & bit)) {
    warnedLate_ |= bit;
    engine::Log::Warning("UIComponent: a late " + std::string(what) + " reply (code " + std::to_string(code) +
                         ") is ignored; the start-up chain has moved on (further late replies of this step are not logged)");
  }
  return false;
}

// On a channel with a row, the store's images take the place of the protocol text. A channel
// without one, such as HONOR, keeps the text that FillProtocolText filled in.
void UIComponent::initoffcial() {
  for (const OfficialImages& row : kOfficialImages) {
    if (row.channel != PlatformMessage::mChannel) continue;
    SetShown(ObjectOf(text_protocol), false);
    SetShown(startpage::Find(pag_Advise.get(), row.advise), true);
    SetShown(startpage::Find(ObjectOf(rt_content), row.protocol), true);
  }
}

void UIComponent::PlatformADinitCallBack(int code) {
  if (!Expecting(ChainStep::AdInit, "ad SDK initialisation", code)) return;
  Vessa::Vessa_Debug::Log("安卓传来信息 广告 : " + std::to_string(code));
  // Any other code leaves chain_ at AdInit, so a later reply of 1 still carries the chain on and
  // the agree button may ask again.
  if (code != 1) return;
  const std::optional<std::string> none;
  const std::string splash;
  auto next = Callback(&UIComponent::PlatformGameCenterinitCallBack);
  // Moved on before the requests below: a second ad reply is now late, and a game centre reply
  // that comes during the call is accepted.
  chain_ = ChainStep::GameCenter;
  switch (PlatformMessage::mChannel) {
    case PlatformMessage::PLATFORM_OPPO:
      if (auto* oppo = Registered(GameEntry::OPPOSDK, "OPPOSDK")) {
        // The splash goes out ahead of the game centre request. Common keeps no callback, so the
        // chain does not wait for the splash.
        oppo->OPPOCommon(kSplashEvent, splash);
        oppo->OPPOGameCenterInit(none, std::move(next));
      }
      break;
    case PlatformMessage::PLATFORM_VIVO:
      if (auto* vivo = Registered(GameEntry::VIVOSDK, "VIVOSDK")) {
        vivo->VIVOCommon(kSplashEvent, splash);
        vivo->VIVOGameCenterInit(none, std::move(next));
      }
      break;
    case PlatformMessage::PLATFORM_HUAWEI:
      if (auto* huawei = Registered(GameEntry::HUAWEISDK, "HUAWEISDK")) huawei->HUAWEIGameCenterInit(none, std::move(next));
      break;
    case PlatformMessage::PLATFORM_Ohayoo:
      if (auto* ohayoo = Registered(GameEntry::OhayooSDK, "OhayooSDK")) ohayoo->OhayooGameCenterInit(none, std::move(next));
      break;
    case PlatformMessage::PLATFORM_XiaoMi:
      if (auto* xiaomi = Registered(GameEntry::XiaoMiSDK, "XiaoMiSDK")) xiaomi->XiaoMiGameCenterInit(none, std::move(next));
      break;
    default:
      break;
  }
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
  if (!Expecting(ChainStep::GameCenter, "game centre initialisation", code)) return;
  Vessa::Vessa_Debug::Log("安卓传来信息 游戏中心 : " + std::to_string(code));
  // As with the ad SDK, another code leaves the step open to a later reply of 1.
  if (code != 1) return;
  // Only HUAWEI has a login between the game centre and the menu; the other vendors go on to the
  // delay.
  if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI)
    HuaweiLogin();
  else
    ScheduleGameIn();
}

void UIComponent::PlatformHWloginCallBack(int code) {
  if (!Expecting(ChainStep::Login, "HUAWEI login", code)) return;
  if (code != 1) {
    // Leaving Login makes any further reply to this attempt late, until the player retries from
    // the page shown here.
    chain_ = ChainStep::LoginPage;
    SetShown(pag_hwlogin.get(), true);
    return;
  }
  // HUAWEI's splash waits for a successful login, unlike OPPO and VIVO, which ask for it before
  // the game centre.
  if (auto* huawei = Registered(GameEntry::HUAWEISDK, "HUAWEISDK")) huawei->HUAWEICommon(kSplashEvent, std::string());
  ScheduleGameIn();
}

// Used for the first attempt and for each retry. chain_ is set first, so that a reply during the
// request is expected.
void UIComponent::HuaweiLogin() {
  chain_ = ChainStep::Login;
  if (auto* huawei = Registered(GameEntry::HUAWEISDK, "HUAWEISDK"))
    huawei->HUAWEILogin(std::nullopt, Callback(&UIComponent::PlatformHWloginCallBack));
}

void UIComponent::RetryHuaweiLogin() {
  // The first press moves chain_ to Login, so a second press stops here and one login is asked for
  // at a time.
  if (chain_ != ChainStep::LoginPage) return;  // the page is only up after a failed login
  SetShown(pag_hwlogin.get(), false);
  HuaweiLogin();
}

void UIComponent::ScheduleGameIn() {
  // gameIn enters only from this step, and replies of the earlier steps are late from now on.
  chain_ = ChainStep::WaitingToEnter;
  Invoke("gameIn", delay, [this] { gameIn(); });
}

void UIComponent::OnClickBtnClose() {
  SetShown(pag_Protocol.get(), false);
  // Puts the scrolled protocol content back at its origin.
  if (engine::RectTransform* content = rt_content.get()) content->anchoredPosition = {0, 0};
}

void UIComponent::OnClickBtnNO() { engine::Application::Quit(); }

void UIComponent::OnClickBtnOK() {
  engine::host().prefs->SetInt(kAgreeKey, 1);
  ShowAgreedState();
  if (engine::RectTransform* content = rt_content.get()) content->anchoredPosition = {0, 0};
  // OnShow has already started the chain, so this matters only while the ad SDK has not answered
  // with 1; after that StartAdInit returns at once.
  StartAdInit(false);
}

void UIComponent::gameIn() {
  if (chain_ != ChainStep::WaitingToEnter) {
    engine::Log::Warning("UIComponent: gameIn while the start-up chain is not waiting to enter; the menu is entered once");
    return;
  }
  // Set before the load starts, so a second gameIn is turned away above and the menu is loaded
  // once.
  chain_ = ChainStep::Entered;
  if (SceneComponent* loader = GameEntry::Scene.get())
    loader->LoadSceneAsync(kMenuScene);
  else
    engine::Log::Error("UIComponent: GameEntry.Scene is empty; the menu scene cannot be loaded");
}
