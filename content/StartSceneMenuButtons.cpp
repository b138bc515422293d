// The menu's account and store buttons.
#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "startup/ActionMonoLife.h"
#include "startup/LogOffBtn.h"
#include "startup/MoreBtn.h"
#include "startup/PlatformMono.h"
#include "startup/PrivacyBtn.h"

namespace {
const engine::Color kStoreButton{0.3f, 0.45f, 0.7f, 1};
}  // namespace

// A column at the bottom right; a button its build does not need hides itself on its first frame.
void AddStartupMenuButtons(engine::World& w, engine::Object* parent) {
  using namespace uibuild;
  engine::Object* android = Node(w, parent, "StartupBtns", Fill());
  // The web variant has no buttons of its own; PlatformMono keeps it hidden.
  engine::Object* web = Node(w, parent, "StartupWebBtns", Fill());
  MakeButton(w, android, "PrivacyBtn", At({1, 0}, {-130, 60}, {200, 64}), "隐私政策", kStoreButton)
      ->object()
      .AddComponent<PrivacyBtn>();
  MakeButton(w, android, "MoreBtn", At({1, 0}, {-130, 140}, {200, 64}), "更多游戏", kStoreButton)
      ->object()
      .AddComponent<MoreBtn>();
  MakeButton(w, android, "LogOffBtn", At({1, 0}, {-130, 220}, {200, 64}), "注销账号", kStoreButton)
      ->object()
      .AddComponent<LogOffBtn>();
  auto* variants = android->AddComponent<PlatformMono>();
  variants->AndroidGO = android;
  variants->WebGLGO = web;
  android->AddComponent<ActionMonoLife>();
}
