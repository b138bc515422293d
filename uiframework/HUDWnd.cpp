#include "uiframework/HUDWnd.h"

#include "engine/Object.h"

namespace {
// Runs a copy: the callback may show another request in this very window, replacing the original.
void Run(const std::function<void()>& action) {
  if (!action) return;
  auto copy = action;
  copy();
}
void SetObjectActive(engine::Component* c, bool active) {
  if (c) c->object().SetActive(active);
}
void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}
}  // namespace

engine::CanvasGroup* HUDWnd::ThisGroup() {
  if (!thisGroup) thisGroup = object().GetComponent<engine::CanvasGroup>();
  return thisGroup.get();
}

void HUDWnd::OnCreate() {
  thisCanvas = object().GetComponent<engine::Canvas>();
  thisGroup = object().GetComponent<engine::CanvasGroup>();
  engine::Ref<HUDWnd> self(this);
  // Each button closes first and then runs its callback, even when the request cannot close. From
  // the press that starts the fade until the dialog is gone its buttons take no press: a second
  // "观看视频" would ask for a second video, a second confirm spend twice.
  auto press = [self](std::function<void()> HUDWnd::*action) {
    return [self, action] {
      if (!self || self->isFading) return;
      self->CloseWnd();
      if (self && action) Run(self.get()->*action);
    };
  };
  if (engine::Button* b = closeBtn.get()) b->AddListener(press(nullptr));
  if (engine::Button* b = confirmBtn.get()) b->AddListener(press(&HUDWnd::confirmAction));
  if (engine::Button* b = cancleBtn.get()) b->AddListener(press(&HUDWnd::cancelAction));
}

void HUDWnd::ShowWnd(const HUDMessage& _hudMessage) {
  SetLabel(titleText, _hudMessage.Title);
  SetLabel(contentText, _hudMessage.Content);
  SetLabel(confirmText, _hudMessage.ConfirmText);
  SetLabel(cancelText, _hudMessage.CancelText);
  SetObjectActive(closeBtn.get(), _hudMessage.BtnShow);
  SetObjectActive(confirmBtn.get(), _hudMessage.BtnShow);
  SetObjectActive(cancleBtn.get(), _hudMessage.BtnShow);
  if (engine::Button* b = closeBtn.get()) b->interactable = _hudMessage.CloseBtnEnable;
  SetObjectActive(videoImg.get(), _hudMessage.confirmVideo);
  showAction = _hudMessage.ShowAction;
  confirmAction = _hudMessage.ConfirmAction;
  cancelAction = _hudMessage.CancelAction;
  hideAction = _hudMessage.HideAction;
  scale = _hudMessage.Scale;
  closeEnable = _hudMessage.CloseEnable;
  object().SetAsLastSibling();  // drawn above the other dialogs
  const float s = static_cast<float>(static_cast<int32_t>(scale)) / 2.f;
  object().localScale = {s, s, s};
  if (engine::CanvasGroup* group = ThisGroup()) group->alpha = 1;
  object().SetActive(true);
  Run(showAction);
  // An earlier self-close of this window is not cancelled: a notice reused within 1.5 s closes
  // early.
  if (!_hudMessage.BtnShow) Invoke("CloseWnd", 1.5f, [this] { CloseWnd(); });
}

void HUDWnd::CloseWnd() {
  // A dialog already closed has nothing to fade (a late self-close of a reused notice), and one
  // that is fading is closing already.
  if (!closeEnable || isFading || !object().activeInHierarchy()) return;
  StartRoutine(OnHideAnimation());
}

engine::Routine HUDWnd::OnHideAnimation() {
  if (!ThisGroup()) {
    object().SetActive(false);
    co_return;
  }
  isFading = true;
  while (isFading) {
    engine::CanvasGroup* group = ThisGroup();
    if (!group) break;
    group->alpha -= fadeSpeed * 0.01f;
    co_await engine::NextFrame();
    group = ThisGroup();
    if (!group || group->alpha <= 0.1f) {
      Run(hideAction);
      isFading = false;
    }
  }
  object().SetActive(false);
}
