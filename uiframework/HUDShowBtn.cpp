/*
 * The press, the dialog's buttons and the ad's reward run later through lambdas holding a handle
 * to this component, so each tests it first.
 */
#include "uiframework/HUDShowBtn.h"

#include "ads/AdMgr.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "uiframework/HUDMgr.h"

void HUDShowBtn::OnFirstFrame() {
  btn = object().GetComponent<engine::Button>();
  engine::Button* button = btn.get();
  if (!button) return;
  request_ = HUDMessage();
  request_.Title = "提示";
  request_.Content = "要观看视频解锁角色吗";
  request_.BtnShow = true;
  // The close button is drawn but takes no press; CloseEnable separately lets confirm and cancel
  // close the dialog.
  request_.CloseBtnEnable = false;
  request_.CloseEnable = true;
  request_.CancelText = "取消";
  request_.ConfirmText = "观看";
  request_.Scale = Scale::Middle;
  engine::Ref<HUDShowBtn> self(this);
  request_.ConfirmAction = [self] {
    if (!self || self->rewardEvent.empty()) return;
    Vessa::AdFrame::AdMgr::Instance()->ShowReward([self] {
      if (!self) return;
      // Loops over a copy, so a callback may change rewardEvent or destroy this component.
      auto callbacks = self->rewardEvent;
      for (auto& callback : callbacks)
        if (callback) callback();
    });
  };
  request_.CancelAction = [self] {
    if (!self) return;
    if (HUDWnd* dialog = self->hudwnd.get()) dialog->CloseWnd();
    engine::Log::Info("取消观看视频");
  };
  button->AddListener([self] {
    if (self) self->hudwnd = HUDMgr::ShowHUD(self->request_);
  });
}
