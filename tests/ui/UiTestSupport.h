#pragma once
// Shared pieces of the UI and currency tests: a fixture with its own host and every process-wide
// UI state reset, minimal dialog, dialog-parent, toast and loading-window templates shaped like the
// game's (objects named after the fields they fill), and the rewarded-video road of an Android-app
// build with a recording stand-in for the Java side.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdMgr.h"
#include "ads/AdParamScriptObject.h"
#include "boot/GameEntry.h"
#include "content/UiBuild.h"
#include "core/EventMgr.h"
#include "economy/CurrencyMgr.h"
#include "engine/AndroidSide.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Screen.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/PlatformMessage.h"
#include "support/LogCapture.h"
#include "support/SceneProbe.h"
#include "uiframework/HUDMgr.h"
#include "uiframework/HUDWnd.h"
#include "uiframework/Toast.h"
#include "uiframework/UIMgr.h"

namespace ui_test {

constexpr double kFrame = 1.0 / 60.0;

inline engine::Object* BuildDialogParent(engine::World& w) { return uibuild::CanvasRoot(w, "HUDParent", 500); }

inline engine::Object* BuildDialog(engine::World& w, bool withCanvasGroup = true) {
  using namespace uibuild;
  engine::Object* root = Node(w, nullptr, "HUDWnd", At({0.5f, 0.5f}, {0, 0}, {600, 360}));
  if (withCanvasGroup) root->AddComponent<engine::CanvasGroup>();
  auto* dialog = root->AddComponent<HUDWnd>();
  dialog->titleText = Label(w, root, "titleText", At({0.5f, 1}, {0, -40}, {560, 60}), "");
  dialog->contentText = Label(w, root, "contentText", At({0.5f, 0.5f}, {0, 20}, {560, 160}), "");
  dialog->closeBtn = MakeButton(w, root, "closeBtn", At({1, 1}, {-30, -30}, {50, 50}), "X");
  engine::Button* confirm =
      MakeButton(w, root, "confirmBtn", At({0.5f, 0}, {-130, 60}, {200, 70}), "", {}, "confirmText");
  dialog->confirmBtn = confirm;
  dialog->confirmText = confirm->object().FindChild("confirmText")->GetComponent<engine::Text>();
  dialog->videoImg = Panel(w, &confirm->object(), "videoImg", At({0, 0.5f}, {20, 0}, {30, 30}), {});
  engine::Button* cancel = MakeButton(w, root, "cancleBtn", At({0.5f, 0}, {130, 60}, {200, 70}), "", {}, "cancelText");
  dialog->cancleBtn = cancel;
  dialog->cancelText = cancel->object().FindChild("cancelText")->GetComponent<engine::Text>();
  return root;
}

inline engine::Object* BuildToast(engine::World& w) {
  using namespace uibuild;
  engine::Object* root = CanvasRoot(w, "Toast", 600);
  auto* toast = root->AddComponent<Toast>();
  toast->toastBg = Panel(w, root, "toastBg", At({0.5f, 0.5f}, {0, 0}, {300, 60}), {0, 0, 0, 0.7f});
  toast->toastText = Label(w, &toast->toastBg->object(), "toastText", Fill(), "");
  return root;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine::Screen::Reset();
    engine::Assets::RegisterTemplate("UI/Wnd/HUDWnd", [](engine::World& w) { return BuildDialog(w); });
    engine::Assets::RegisterTemplate("UI/Wnd/HUDParent", BuildDialogParent);
    engine::Assets::RegisterTemplate("Utilities/Toast", BuildToast);
  }
  ~UiTest() override {
    for (const char* path : {"UI/Wnd/HUDWnd", "UI/Wnd/HUDParent", "Utilities/Toast", "UI/Wnds/LoadingWnd"})
      engine::Assets::UnregisterTemplate(path);
  }

  void Frames(int count) { host.RunFrames(count, kFrame); }
  // Runs `seconds` of unscaled time in 60 Hz frames.
  void RunFor(double seconds) { host.RunFor(seconds, kFrame); }

  // The active object at a path below the current scene or a persistent root.
  engine::Object* Find(std::string_view path) const { return probe().Find(path); }
  bool Shown(std::string_view path) const { return probe().Shown(path); }
  std::string TextAt(std::string_view path) const { return probe().TextAt(path); }
  static bool Press(engine::Object* o) { return testing_support::SceneProbe::Press(o); }
  bool Press(std::string_view path) const { return probe().Press(path); }
  testing_support::SceneProbe probe() const { return testing_support::SceneProbe(host.world); }

  testing_support::LogCapture log;
  engine::Host host;
};

// The Java side: records what the game sends, answers nothing by itself.
class RecordingAndroidSide : public engine::AndroidSide {
 public:
  void SendGameMessageToPlatform(int id, const std::optional<std::string>&) override { sent.push_back(id); }
  std::string getInfo() override { return "{}"; }
  std::vector<int> sent;
};

// The rewarded-video road of an Android-app build on the VIVO channel: the ad manager with the
// Android-app adapter, the bridge and the VIVO component. A video request leaves as message 205;
// Answer() replies as the Java side does and runs the frame that drains the reply.
class RewardedVideos {
 public:
  static constexpr int kVideoMessage = 205;

  explicit RewardedVideos(engine::Host& host) : host_(host) {
    auto side = std::make_unique<RecordingAndroidSide>();
    side_ = side.get();
    host.SetAndroid(std::move(side));
    PlatformMessage::mChannel = PlatformMessage::PLATFORM_VIVO;
    GameEntry::CommonSDK = host.world.CreateObject("CommonSDK")->AddComponent<CommonSDKComponent>();
    GameEntry::VIVOSDK = host.world.CreateObject("VIVOSDK")->AddComponent<VIVOSDKComponent>();
    auto config = std::make_shared<Vessa::AdFrame::AdParamScriptObject>();
    config->adParams.front().platform = Vessa::AdFrame::Platform::VivoApk;
    engine::World::BuildScope scope(host.world);
    host.world.CreateObject("AdMgr")->AddComponent<Vessa::AdFrame::AdMgr>()->adParamSO = config;
  }

  int Requests() const {
    int n = 0;
    for (int id : side_->sent) n += id == kVideoMessage;
    return n;
  }
  void Answer(int code) {
    host_.world.SendMessage(engine::AndroidSide::kReceiverName, engine::AndroidSide::kReceiveOperation,
                            R"({"iMsgId":205,"iPararm1":)" + std::to_string(code) + "}");
    host_.Frame(kFrame);
  }

 private:
  engine::Host& host_;
  RecordingAndroidSide* side_ = nullptr;
};

}  // namespace ui_test
