// The account and store buttons of the menu: LogOffBtn, MoreBtn and PrivacyBtn.
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdMgr.h"
#include "ads/BuildTarget.h"
#include "boot/GameEntry.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/WeakCall.h"
#include "engine/ui/Button.h"
#include "platform/PlatformMessage.h"
#include "platform/VendorChannel.h"
#include "startup/LogOffBtn.h"
#include "startup/MoreBtn.h"
#include "startup/PrivacyBtn.h"
#include "uiframework/HUDMgr.h"

namespace {

using Vessa::AdFrame::AdMgr;
using Vessa::AdFrame::BuildTarget;

const BuildTarget* Target() { return Vessa::AdFrame::FindBuildTarget(AdMgr::Instance()->Platform); }

// A store button shows where the reported channel's row or else the build target's row says so
// (the target is asked only then: asking starts the ad manager).
bool ShownBy(bool VendorChannel::*channelColumn, bool BuildTarget::*targetColumn) {
  const VendorChannel* channel = FindVendorChannel(PlatformMessage::mChannel);
  if (channel && channel->*channelColumn) return true;
  const BuildTarget* target = Target();
  return target && target->*targetColumn;
}

// Wires the button on the component's own object, if it has one, to the operation.
template <class C>
void Wire(C& component, void (C::*operation)()) {
  auto* button = component.object().template GetComponent<engine::Button>();
  if (!button) return;
  button->AddListener(engine::WeakCall(&component, operation));
}

// Log-off: nothing of this installation is kept; the clear is flushed before the app ends.
void LogOff() {
  engine::PreferenceStore& prefs = *engine::host().prefs;
  prefs.DeleteAll();
  prefs.Flush();
  engine::Application::Quit();
}

// A consent start page has no boot entry, so the registry entry a button sends through is empty.
void NothingToSendThrough(std::string_view button, std::string_view entry, std::string_view request) {
  engine::Log::Warning(std::string(button) + ": GameEntry." + std::string(entry) +
                       " is empty (this start page has no boot entry); " + std::string(request) + " is not sent");
}

}  // namespace

void LogOffBtn::OnFirstFrame() {
  object().SetActive(ShownBy(&VendorChannel::logOffButton, &BuildTarget::logOffButton));
  Wire(*this, &LogOffBtn::BtnOnClick);
}

void LogOffBtn::BtnOnClick() {
  HUDMessage prompt;
  prompt.Title = "是否注销";
  prompt.Content = "注销后将退出游戏并清除游戏内的所有数据\n是否注销?";
  prompt.ConfirmText = "注销";
  prompt.BtnShow = true;
  prompt.ConfirmAction = LogOff;
  HUDMgr::ShowHUD(prompt);
}

void MoreBtn::OnFirstFrame() {
  object().SetActive(ShownBy(&VendorChannel::moreGamesButton, &BuildTarget::moreGamesButton));
  Wire(*this, &MoreBtn::MoreGameBtnOnClick);
}

void MoreBtn::MoreGameBtnOnClick() {
  if (OPPOSDKComponent* oppo = GameEntry::OPPOSDK.get())
    oppo->OPPOCommon(kMoreGamesEvent, std::string());
  else
    NothingToSendThrough("MoreBtn", "OPPOSDK", "the more-games request (event 12)");
}

void PrivacyBtn::OnFirstFrame() {
  Wire(*this, &PrivacyBtn::OnClick);
  if (const BuildTarget* target = Target(); target && target->hidesPrivacyButton) object().SetActive(false);
}

void PrivacyBtn::OnClick() {
  if (CommonSDKComponent* bridge = GameEntry::CommonSDK.get())
    bridge->SendGameMessageToPlatform(kPrivacyPolicyMessage, std::nullopt);
  else
    NothingToSendThrough("PrivacyBtn", "CommonSDK", "the privacy-policy request (message -2)");
}
