#pragma once
// Shared pieces of the stamina panel, treasure box and ad placement tests: a fixture on the UI
// fixture (own host, toast template, process state reset) with a fixed wall clock (Monday
// 2026-03-02 10:00, UTC+8), a recorder of the ad requests, an ad manager on a quick-app platform
// whose policy allows or withholds the treasure box, and a treasure window template shaped like
// the game's (a 300-unit track).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdMgr.h"
#include "ads/AdParamScriptObject.h"
#include "ads/AdTestSupport.h"
#include "content/UiBuild.h"
#include "economy/TreasureWnd.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "ui/UiTestSupport.h"
#include "uiframework/Toast.h"

namespace economy_test {

using Vessa::AdFrame::AdMgr;
using Vessa::AdFrame::Platform;

constexpr float kTrackWidth = 300;

// Track "slider" (300 wide) with the fill "hander" growing from its left edge, the open button and
// the box "Treasure". treasureGO is left unset, as the game's template leaves it.
inline engine::Object* BuildTreasureWindow(engine::World& w, bool withBox = true) {
  using namespace uibuild;
  engine::Object* root = CanvasRoot(w, "TreasureWnd", 400);
  auto* window = root->AddComponent<TreasureWnd>();
  window->slider = Panel(w, root, "slider", At({0.5f, 0.5f}, {0, -100}, {kTrackWidth, 40}), {0.2f, 0.2f, 0.2f, 1});
  window->hander = Panel(w, &window->slider->object(), "hander", {{0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 40}, {0, 0.5f}},
                         {1, 0.8f, 0, 1});
  window->open = MakeButton(w, root, "open", At({0.5f, 0.5f}, {0, -200}, {200, 80}), "打开");
  window->close = MakeButton(w, root, "closeBtn", At({1, 1}, {-40, -40}, {52, 52}), "X");
  if (withBox) Panel(w, root, "Treasure", At({0.5f, 0.5f}, {0, 80}, {200, 200}), {1, 1, 1, 1}, "treasure");
  return root;
}

class EconomyTest : public ui_test::UiTest {
 protected:
  EconomyTest() {
    host.localClock.SetUtcOffset(8 * 3600);
    host.localClock.Set(kStart);
    engine::Assets::RegisterTemplate(std::string(TreasureWnd::kTemplatePath),
                                     [](engine::World& w) { return BuildTreasureWindow(w); });
  }
  ~EconomyTest() override { engine::Assets::UnregisterTemplate(TreasureWnd::kTemplatePath); }

  static constexpr engine::DateTime kStart{2026, 3, 2, 10, 0, 0};

  // The ad manager on a quick-app platform (requests are only logged and traced); the default
  // policy allows banners and Other natives, and the treasure box as `treasure` says.
  AdMgr* InstallAdMgr(bool treasure, Platform platform = Platform::HuaweiRpk) {
    auto config = std::make_shared<Vessa::AdFrame::AdParamScriptObject>();
    config->GetAdParam().platform = platform;
    config->GetAdParam().AdLimitPara.HasTreasure = treasure;
    engine::World::BuildScope scope(host.world);
    AdMgr* manager = host.world.CreateObject("AdMgr")->AddComponent<AdMgr>();
    manager->adParamSO = config;
    return manager;
  }

  // Requests of one kind ("banner", "native:Other", "reward", ...) made so far, allowed or not.
  int Requests(std::string_view request) const {
    int n = 0;
    for (const auto& line : ads.lines) n += line.request == request;
    return n;
  }

  // Texts of the toasts on screen, oldest first.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> texts;
    for (Toast* toast : host.world.FindAll<Toast>())
      if (engine::Text* text = toast->toastText.get()) texts.push_back(text->text());
    return texts;
  }

  ads_test::AdTrace ads;
};

}  // namespace economy_test
