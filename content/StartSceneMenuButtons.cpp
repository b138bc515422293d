// The menu's account and store buttons.
#include "content/StartScene.h"
#include "content/UiBuild.h"
#include "engine/Settings.h"
#include "startup/ActionMonoLife.h"
#include "startup/LogOffBtn.h"
#include "startup/MoreBtn.h"
#include "startup/PlatformMono.h"
#include "startup/PrivacyBtn.h"
#include "startup/PrivacyWnd.h"

// A column, bottom up; a button its build does not need hides itself on its first frame and
// leaves its place empty.
void AddStartupMenuButtons(engine::World& w, engine::Object* parent, const uibuild::Layout& column) {
  using namespace uibuild;
  engine::Object* android = Node(w, parent, "StartupBtns", column);
  // The web variant has no buttons of its own; PlatformMono keeps it hidden.
  engine::Object* web = Node(w, parent, "StartupWebBtns", column);
  const engine::Vec2 size = android->GetComponent<engine::RectTransform>()->sizeDelta;
  const auto cells = Column({0, 0, size.x, size.y}, 3, {size.x, 64});
  MakeButton(w, android, "LogOffBtn", Place(cells[0], size, {0.5f, 0}), "注销账号", uitheme::kStore)
      ->object()
      .AddComponent<LogOffBtn>();
  MakeButton(w, android, "MoreBtn", Place(cells[1], size, {0.5f, 0}), "更多游戏", uitheme::kStore)
      ->object()
      .AddComponent<MoreBtn>();
  engine::Button* privacy =
      MakeButton(w, android, "PrivacyBtn", Place(cells[2], size, {0.5f, 0}), "隐私政策", uitheme::kStore);
  if (engine::Settings::String("start", "official") == "official") {
    privacy->object().AddComponent<PrivacyBtn>();  // the Android side shows the policy (message -2)
  } else {
    // A consent build has no bridge to ask: the button reopens the game's own privacy window, for
    // reading, in every build.
    privacy->AddListener([] {
      if (PrivacyWnd* window = PrivacyWnd::Instance()) window->ShowPrivacyAgain();
    });
  }
  auto* variants = android->AddComponent<PlatformMono>();
  variants->AndroidGO = android;
  variants->WebGLGO = web;
  // The canvas the buttons are drawn on: the switch sets its reference by the screen's orientation.
  for (engine::Object* o = parent; o; o = o->parent())
    if (auto* scaler = o->GetComponent<engine::CanvasScaler>()) {
      variants->AndroidCanvasScaler = scaler;
      break;
    }
  android->AddComponent<ActionMonoLife>();
}
