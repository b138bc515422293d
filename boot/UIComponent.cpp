#include "boot/UIComponent.h"

#include <optional>
#include <string>
#include <string_view>

#include "ads/AdConfigAssets.h"
#include "ads/AdMgr.h"
#include "boot/GameEntry.h"
#include "boot/SceneComponent.h"
#include "boot/StartPageParts.h"
#include "boot/TextReplace.h"
#include "core/ScenarioEnum.h"
#include "core/Vessa_Debug.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/WeakCall.h"
#include "platform/PlatformMessage.h"
#include "platform/VendorChannel.h"
#include "platform/VendorSDKComponent.h"

namespace {

using startpage::ChildAt;
using startpage::ObjectOf;
using startpage::SetShown;

constexpr std::string_view kAgreeKey = "IsAgree";
using Request = VendorSDKComponent::Request;

// The reported channel's row; null for the editor and unknown channels.
const VendorChannel* ReportedChannel() { return FindVendorChannel(PlatformMessage::mChannel); }

// The reported channel's row where it has a start-up chain: a vendor a boot scene publishes.
const VendorChannel* ChainChannel() {
  const VendorChannel* channel = ReportedChannel();
  return channel && channel->published() ? channel : nullptr;
}

// The channel's published vendor component; an empty entry stops the chain with a warning.
VendorSDKComponent* Registered(const VendorChannel& channel) {
  VendorSDKComponent* vendor = channel.component();
  if (!vendor)
    engine::Log::Warning("UIComponent: GameEntry." + std::string(channel.entry) +
                         " is empty; the start-up chain stops here");
  return vendor;
}

}  // namespace

void UIComponent::OnCreate() {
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

void UIComponent::OnShow() {
  // The page's object is built hidden, so that a boot that stops before this shows nothing;
  // showing it creates the component first (the configuration is read then).
  object().SetActive(true);
  ShowAdvisoryLine();
  ShowAgeIcon();
  engine::host().prefs->SetInt(kAgreeKey, 1);

  if (PlatformMessage::mServertype == PlatformMessage::SERVER_DEV) {
    SetShown(pag_Protocol.get(), false);
    ScheduleGameIn();
    return;
  }
  ShowAdvisoryVariant();
  FillProtocolText();
  if (engine::Button* close = btn_close.get())
    close->AddListener(engine::WeakCall(this, &UIComponent::OnClickBtnClose));
  // The agreement was recorded above, so the page never waits for a decision.
  ShowAgreedState();
  StartAdInit(true);
  initoffcial();
}

void UIComponent::ShowAdvisoryLine() {
  engine::Text* line = adviseComp.get();
  if (!line) return;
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
  for (size_t p = 0; p < icons->childCount(); ++p)
    icons->child(p)->SetActive(static_cast<int64_t>(p) == static_cast<int64_t>(ageIndex));
}

void UIComponent::ShowAdvisoryVariant() {
  const VendorChannel* channel = ReportedChannel();
  if (!channel || channel->adviseVariant == 0) return;
  engine::Object* advise = pag_Advise.get();
  SetShown(ChildAt(advise, 0), false);
  SetShown(ChildAt(advise, channel->adviseVariant), true);
  if (!channel->loginBeforeMenu) return;
  // The login page's buttons: exit, or try the login again.
  engine::Object* login = pag_hwlogin.get();
  if (engine::Object* exit = startpage::Find(login, "BtnExit"))
    if (auto* button = exit->GetComponent<engine::Button>())
      button->AddListener(engine::WeakCall(this, &UIComponent::OnClickBtnNO));
  if (engine::Object* enter = startpage::Find(login, "BtnEnter"))
    if (auto* button = enter->GetComponent<engine::Button>())
      button->AddListener(engine::WeakCall(this, &UIComponent::RetryHuaweiLogin));
}

void UIComponent::FillProtocolText() {
  engine::Text* protocol = text_protocol.get();
  if (!protocol) return;
  std::string text = protocol->text();
  ReplaceAll(text, "@Pararm1", PlatformMessage::mCompany);
  ReplaceAll(text, "@Pararm2", PlatformMessage::mQQ);
  protocol->SetText(text);
}

void UIComponent::ShowAgreedState() {
  SetShown(pag_Protocol.get(), false);
  SetShown(pag_btn.get(), false);
  SetShown(ObjectOf(btn_close), true);
  if (engine::RectTransform* mask = rt_mask.get()) mask->SetOffsets({20, 10}, mask->offsetMax());
}

void UIComponent::StartAdInit(bool withOhayoo) {
  // Once the ad SDK has answered, the chain is past this step: asking again would run it twice.
  if (chain_ != ChainStep::NotStarted && chain_ != ChainStep::AdInit) return;
  const VendorChannel* channel = ChainChannel();
  if (!channel) {
    chain_ = ChainStep::NotStarted;  // no store, or a vendor no boot scene publishes: no chain
    return;
  }
  if (!withOhayoo && !channel->adInitOnAgree) return;
  chain_ = ChainStep::AdInit;
  if (VendorSDKComponent* vendor = Registered(*channel))
    vendor->Send(Request::ADInit, std::nullopt, engine::WeakCall(this, &UIComponent::PlatformADinitCallBack));
}

bool UIComponent::Expecting(ChainStep step, std::string_view what, int code) {
  if (chain_ == step) return true;
  const uint32_t bit = 1u << static_cast<unsigned>(step);
  if (!(warnedLate_ & bit)) {
    warnedLate_ |= bit;
    engine::Log::Warning(
        "UIComponent: a late " + std::string(what) + " reply (code " + std::to_string(code) +
        ") is ignored; the start-up chain has moved on (further late replies of this step are not logged)");
  }
  return false;
}

void UIComponent::initoffcial() {
  const VendorChannel* channel = ReportedChannel();
  if (!channel || channel->adviseImage.empty()) return;
  SetShown(ObjectOf(text_protocol), false);
  SetShown(startpage::Find(pag_Advise.get(), channel->adviseImage), true);
  SetShown(startpage::Find(ObjectOf(rt_content), channel->protocolImage), true);
}

void UIComponent::PlatformADinitCallBack(int code) {
  if (!Expecting(ChainStep::AdInit, "ad SDK initialisation", code)) return;
  Vessa::Vessa_Debug::Log("安卓传来信息 广告 : " + std::to_string(code));
  if (code != 1) return;
  chain_ = ChainStep::GameCenter;
  const VendorChannel* channel = ChainChannel();
  if (!channel) return;
  VendorSDKComponent* vendor = Registered(*channel);
  if (!vendor) return;
  if (channel->splashAfterAdInit) vendor->Common(VendorSDKComponent::EVENT_ADKAIPING, std::string());
  vendor->Send(Request::GameCenter, std::nullopt, engine::WeakCall(this, &UIComponent::PlatformGameCenterinitCallBack));
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
  if (!Expecting(ChainStep::GameCenter, "game centre initialisation", code)) return;
  Vessa::Vessa_Debug::Log("安卓传来信息 游戏中心 : " + std::to_string(code));
  if (code != 1) return;
  const VendorChannel* channel = ChainChannel();
  if (channel && channel->loginBeforeMenu)
    HuaweiLogin();
  else
    ScheduleGameIn();
}

void UIComponent::PlatformHWloginCallBack(int code) {
  if (!Expecting(ChainStep::Login, "HUAWEI login", code)) return;
  if (code != 1) {
    chain_ = ChainStep::LoginPage;
    SetShown(pag_hwlogin.get(), true);
    return;
  }
  if (const VendorChannel* channel = ChainChannel())
    if (VendorSDKComponent* vendor = Registered(*channel))
      vendor->Common(VendorSDKComponent::EVENT_ADKAIPING, std::string());
  ScheduleGameIn();
}

void UIComponent::HuaweiLogin() {
  chain_ = ChainStep::Login;
  if (const VendorChannel* channel = ChainChannel())
    if (VendorSDKComponent* vendor = Registered(*channel))
      vendor->Send(Request::Login, std::nullopt, engine::WeakCall(this, &UIComponent::PlatformHWloginCallBack));
}

void UIComponent::RetryHuaweiLogin() {
  if (chain_ != ChainStep::LoginPage) return;  // the page is only up after a failed login
  SetShown(pag_hwlogin.get(), false);
  HuaweiLogin();
}

void UIComponent::ScheduleGameIn() {
  chain_ = ChainStep::WaitingToEnter;
  // The agreement is recorded and the vendor's chain is through: the ad framework starts now,
  // not at the first menu, so that its lookups have answered before the menu decides on its
  // treasure button and first banner.
  Vessa::AdFrame::AdMgr::StartWithConsent();
  Invoke("gameIn", delay, [this] { gameIn(); });
}

void UIComponent::OnClickBtnClose() {
  SetShown(pag_Protocol.get(), false);
  if (engine::RectTransform* content = rt_content.get()) content->anchoredPosition = {0, 0};
}

void UIComponent::OnClickBtnNO() { engine::Application::Quit(); }

void UIComponent::OnClickBtnOK() {
  engine::host().prefs->SetInt(kAgreeKey, 1);
  ShowAgreedState();
  if (engine::RectTransform* content = rt_content.get()) content->anchoredPosition = {0, 0};
  StartAdInit(false);
}

void UIComponent::gameIn() {
  if (chain_ != ChainStep::WaitingToEnter) {
    engine::Log::Warning(
        "UIComponent: gameIn while the start-up chain is not waiting to enter; the menu is entered once");
    return;
  }
  chain_ = ChainStep::Entered;
  if (SceneComponent* loader = GameEntry::Scene.get())
    loader->LoadSceneAsync(SceneIndex(ScenarioEnum::Menu));
  else
    engine::Log::Error("UIComponent: GameEntry.Scene is empty; the menu scene cannot be loaded");
}
