#include "content/UiTemplates.h"

#include "content/UiBuild.h"
#include "engine/Assets.h"
#include "ui/LoadingWnd.h"
#include "uiframework/BackButtons.h"
#include "uiframework/CanvasOrder.h"
#include "uiframework/HUDWnd.h"
#include "uiframework/Toast.h"

namespace {

using namespace uibuild;
using namespace uitheme;
using engine::Object;
using engine::Rect;
using engine::World;

// Hidden until a scene switch shows it; fades in and out over the whole screen.
Object* BuildLoadingWnd(World& w) {
  Object* root = CanvasRoot(w, "LoadingWnd", canvasorder::kLoading);
  root->AddComponent<engine::Image>()->color = kScreenStart;
  AddWindowAnimations(*root);
  auto* window = root->AddComponent<LoadingWnd>();
  Label(w, root, "Title", At({0.5f, 0.55f}, {}, {600, 80}), "加载中", kFontScreenTitle);
  window->progressBar = Label(w, root, "progressBar", At({0.5f, 0.42f}, {}, {300, 60}), "0%", kFontLarge);
  root->SetActive(false);
  return root;
}

Object* BuildHudParent(World& w) { return CanvasRoot(w, "HUDParent", canvasorder::kDialog); }

// The dialog's root is its panel, 420 x 300 at scale 1, so that even the big scale (x 1.5) fits
// a portrait screen's width. It is modal: its backdrop takes every press outside the panel, and
// the newest dialog's backdrop lies over the older ones. Below the panel, above the banner, lies
// the room for the native card a dialog may come with (the win dialog's Result native).
Object* BuildHudWnd(World& w) {
  const Frame f = ScreenFrame();
  const engine::Vec2 size{420, 300};
  Rect area = f.Safe();
  const Rect slot =
      CentreIn(TakeBottom(area, f.portrait ? 260 : 200), {Stretch(f.width, 760), f.portrait ? 260.f : 200.f});
  const Rect panel = CentreIn(area, size);
  Object* root = Node(w, nullptr, "HUDWnd", Place(panel, f));
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Image>()->color = kPanel;
  Backdrop(w, root, f);
  NativeSlot(w, root, Place(Within(slot, panel), size, {0.5f, 0}));
  auto* dialog = root->AddComponent<HUDWnd>();
  Rect inner{kMargin, kMargin, size.x - 2 * kMargin, size.y - 2 * kMargin};
  Rect top = TakeTop(inner, 56);
  const Rect closeAt = CentreIn(TakeRight(top, kSmallButton, 0), {kSmallButton, kSmallButton});
  dialog->closeBtn = MakeButton(w, root, "closeBtn", Place(closeAt, size, {1, 1}), "X", kCancel);
  TakeLeft(top, kSmallButton, 0);  // the title stays centred on the panel
  dialog->titleText = Label(w, root, "titleText", Place(top, size, {0.5f, 1}), "", kFontHeading);
  const auto buttons = Row(TakeBottom(inner, 64), 2, {(inner.width - kGap) / 2, 64});
  dialog->contentText = Label(w, root, "contentText", Place(inner, size), "", kFontBody);
  engine::Button* confirm =
      MakeButton(w, root, "confirmBtn", Place(buttons[0], size, {0.5f, 0}), "", kConfirm, "confirmText");
  dialog->confirmBtn = confirm;
  dialog->confirmText = confirm->object().FindChild("confirmText")->GetComponent<engine::Text>();
  dialog->videoImg = Icon(w, &confirm->object(), "videoImg", At({0, 0.5f}, {18, 0}, {28, 28}), kIconVideo);
  engine::Button* cancel =
      MakeButton(w, root, "cancleBtn", Place(buttons[1], size, {0.5f, 0}), "", kCancel, "cancelText");
  dialog->cancleBtn = cancel;
  dialog->cancelText = cancel->object().FindChild("cancelText")->GetComponent<engine::Text>();
  // The back key: the X where the request lets it close, else cancel; a notice has neither.
  root->AddComponent<BackButtons>()->buttons = {dialog->closeBtn, dialog->cancleBtn};
  return root;
}

// The root spans the screen: its width and height are the reference of the toast positions.
Object* BuildToast(World& w) {
  Object* root = CanvasRoot(w, "Toast", canvasorder::kToast);
  auto* toast = root->AddComponent<Toast>();
  toast->toastBg = Panel(w, root, "toastBg", At({0.5f, 0.5f}, {}, {640, 80}), {0, 0, 0, 0.8f}, "rounded");
  toast->toastBg->raycastTarget = false;  // a passing message takes no presses
  toast->toastText = Label(w, &toast->toastBg->object(), "toastText", Fill(), "", kFontButton);
  return root;
}

}  // namespace

void RegisterUiTemplates() {
  engine::Assets::RegisterTemplate("UI/Wnds/LoadingWnd", BuildLoadingWnd);
  engine::Assets::RegisterTemplate("UI/Wnd/HUDParent", BuildHudParent);
  engine::Assets::RegisterTemplate("UI/Wnd/HUDWnd", BuildHudWnd);
  engine::Assets::RegisterTemplate("Utilities/Toast", BuildToast);
}
