#include "content/UiTemplates.h"

#include "content/UiBuild.h"
#include "engine/Assets.h"
#include "ui/LoadingWnd.h"
#include "ui/framework/HUDWnd.h"
#include "ui/framework/Toast.h"

namespace {

using namespace uibuild;
using engine::Object;
using engine::World;

// Drawing order of the layers above the window groups (the in-game group sorts at 200).
constexpr int kDialogOrder = 500;
constexpr int kToastOrder = 600;
constexpr int kLoadingOrder = 1000;

const engine::Color kPanel{0.12f, 0.14f, 0.2f, 0.96f};
const engine::Color kConfirm{0.95f, 0.6f, 0.1f, 1};
const engine::Color kCancel{0.45f, 0.48f, 0.55f, 1};

// Hidden until a scene switch shows it; fades in and out over the whole screen.
Object* BuildLoadingWnd(World& w) {
  Object* root = CanvasRoot(w, "LoadingWnd", kLoadingOrder);
  root->AddComponent<engine::Image>()->color = {0.05f, 0.06f, 0.1f, 1};
  AddWindowAnimations(*root);
  auto* window = root->AddComponent<LoadingWnd>();
  Label(w, root, "Title", At({0.5f, 0.55f}, {}, {600, 80}), "加载中", 48);
  window->progressBar = Label(w, root, "progressBar", At({0.5f, 0.42f}, {}, {300, 60}), "0%", 40);
  root->SetActive(false);
  return root;
}

Object* BuildHudParent(World& w) { return CanvasRoot(w, "HUDParent", kDialogOrder); }

// 460 x 300 at scale 1, so that even the big scale (x 1.5) fits a portrait screen's width.
Object* BuildHudWnd(World& w) {
  Object* root = Node(w, nullptr, "HUDWnd", At({0.5f, 0.5f}, {}, {460, 300}));
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Image>()->color = kPanel;
  auto* dialog = root->AddComponent<HUDWnd>();
  dialog->titleText = Label(w, root, "titleText", At({0.5f, 1}, {0, -40}, {360, 56}), "", 34);
  dialog->contentText = Label(w, root, "contentText", At({0.5f, 0.5f}, {0, 16}, {420, 120}), "", 26);
  dialog->closeBtn = MakeButton(w, root, "closeBtn", At({1, 1}, {-32, -32}, {48, 48}), "X", kCancel);
  engine::Button* confirm =
      MakeButton(w, root, "confirmBtn", At({0.5f, 0}, {-105, 50}, {180, 64}), "", kConfirm, "confirmText");
  dialog->confirmBtn = confirm;
  dialog->confirmText = confirm->object().FindChild("confirmText")->GetComponent<engine::Text>();
  dialog->videoImg = Panel(w, &confirm->object(), "videoImg", At({0, 0.5f}, {24, 0}, {32, 32}), {1, 1, 1, 1}, "video");
  engine::Button* cancel =
      MakeButton(w, root, "cancleBtn", At({0.5f, 0}, {105, 50}, {180, 64}), "", kCancel, "cancelText");
  dialog->cancleBtn = cancel;
  dialog->cancelText = cancel->object().FindChild("cancelText")->GetComponent<engine::Text>();
  return root;
}

// The root spans the screen: its width and height are the reference of the toast positions.
Object* BuildToast(World& w) {
  Object* root = CanvasRoot(w, "Toast", kToastOrder);
  auto* toast = root->AddComponent<Toast>();
  toast->toastBg = Panel(w, root, "toastBg", At({0.5f, 0.5f}, {}, {640, 80}), {0, 0, 0, 0.75f}, "rounded");
  toast->toastText = Label(w, &toast->toastBg->object(), "toastText", Fill(), "", 30);
  return root;
}

}  // namespace

void RegisterUiTemplates() {
  engine::Assets::RegisterTemplate("UI/Wnds/LoadingWnd", BuildLoadingWnd);
  engine::Assets::RegisterTemplate("UI/Wnd/HUDParent", BuildHudParent);
  engine::Assets::RegisterTemplate("UI/Wnd/HUDWnd", BuildHudWnd);
  engine::Assets::RegisterTemplate("Utilities/Toast", BuildToast);
}
