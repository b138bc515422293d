/*
 * Boots the app in two steps: creation publishes the components found on the child objects, and
 * the first frame reads the platform info and opens the start page. The info arrives from the
 * bridge as JSON text and is stored in the static PlatformMessage fields, which the switch request
 * and the page then read. If it is unusable, the boot stops there with a logged error, and neither
 * the request nor the page starts.
 */
#include "boot/GameEntry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "boot/SceneComponent.h"
#include "boot/UIComponent.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ParseJson.h"
#include "engine/Settings.h"
#include "platform/CommonSDKHelper.h"
#include "platform/PlatformMessage.h"
#include "platform/VendorChannel.h"

namespace {

constexpr std::string_view kSwitchService = "switchFile";
constexpr std::string_view kSwitchFilePath = "VantorAD/qorbvads.txt";
// Enough of a bad platform info text to recognise it in the log.
constexpr size_t kQuotedInfoBytes = 200;

void PlatformInfoUnusable(std::string_view reason, const std::string& text) {
  std::string quoted = text.substr(0, kQuotedInfoBytes);
  // A 250-byte text is logged as its first 200 bytes plus "..."; one of exactly 200 bytes is
  // logged whole.
  if (text.size() > kQuotedInfoBytes) quoted += "...";
  engine::Log::Error("platform info is not usable: " + std::string(reason) + "; the start page is not shown (info: \"" +
                     quoted + "\")");
}

}  // namespace

void GameEntry::OnCreate() { InitCustomComponents(); }

void GameEntry::OnFirstFrame() {
  // GetRequest picks its member by mChannel and OnShow branches on mServertype, so both must be
  // stored first.
  if (!GetPlatformInfoSave()) return;
  StartRoutine(GetRequest());
  // The page does not wait for the switch file, so mNetSwitch may still hold its earlier value
  // while the page is up.
  if (UIComponent* ui = UI.get())
    ui->OnShow();
  else
    engine::Log::Error("GameEntry: no start page (UIComponent on \"Canvas\") to show");
}

void GameEntry::InitCustomComponents() {
  const engine::Object& root = object();
  PlatformRegistry::PublishChild(root, "Canvas", UI);
  PlatformRegistry::Publish(root);
  PlatformRegistry::PublishChild(root, "SceneMgr", Scene);
}

bool GameEntry::GetPlatformInfoSave() {
  CommonSDKComponent* bridge = CommonSDK.get();
  if (!bridge) {
    PlatformInfoUnusable("there is no bridge (CommonSDK) to ask", "");
    return false;
  }
  const std::string text = bridge->GetPlatformInfo();
  if (text.empty()) {
    PlatformInfoUnusable("the Android side gave no text", text);
    return false;
  }
  const nlohmann::json info = engine::ParseJson(text);
  if (!info.is_object()) {
    // Text such as "[1]" parses but is an array, so it gets the second reason.
    PlatformInfoUnusable(info.is_discarded() ? "not JSON" : "not a JSON object", text);
    return false;
  }
  // In this order; a failing member stops the reading, and what was stored before it stays.
  auto readString = [&](const char* key, auto store) {
    auto it = info.find(key);
    if (it == info.end() || !it->is_string()) {
      PlatformInfoUnusable("\"" + std::string(key) + "\" is missing or not a string", text);
      return false;
    }
    store(it->template get<std::string>());
    return true;
  };
  if (!readString("mServertype", [](std::string v) { PlatformMessage::mServertype = std::move(v); })) return false;
  // With mChannel absent, for example, mServertype is already new while mCompany and mQQ keep
  // their earlier values.
  std::optional<int32_t> channel = CommonSDKHelper::ReadInt32(info, "mChannel");
  if (!channel) {
    PlatformInfoUnusable("\"mChannel\" is missing or not a 32-bit integer", text);
    return false;
  }
  PlatformMessage::mChannel = *channel;
  if (!readString("mCompany", [](std::string v) { PlatformMessage::mCompany = std::move(v); })) return false;
  return readString("mQQ", [](std::string v) { PlatformMessage::mQQ = std::move(v); });
}

engine::Routine GameEntry::GetRequest() {
  if (!engine::Settings::ServiceConfigured(kSwitchService, "the remote switch file")) co_return;
  // Stored before the request goes out, so it stays set even when the fetch fails.
  PlatformMessage::url =
      "https://" + engine::Settings::ServiceHost(kSwitchService) + "/" + std::string(kSwitchFilePath);
  std::shared_ptr<engine::HttpRequest> request = engine::host().http.GetService(kSwitchService, true, kSwitchFilePath);
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success) {
    engine::Log::Error("请求错误: " + request->error);
    co_return;
  }
  const std::string_view member = SwitchMemberOf(PlatformMessage::mChannel);
  const nlohmann::json file = engine::ParseJson(request->body);
  if (!file.is_object()) {
    engine::Log::Warning("switch file is not a JSON object; mNetSwitch stays as it was");
    co_return;
  }
  auto it = file.find(member);
  // A 1 or the string "true" is turned down too, so the get<bool>() below meets a real boolean and
  // cannot throw a type error.
  if (it == file.end() || !it->is_boolean()) {
    engine::Log::Warning("switch file has no boolean \"" + std::string(member) + "\"; mNetSwitch stays as it was");
    co_return;
  }
  PlatformMessage::mNetSwitch = it->get<bool>();
}
