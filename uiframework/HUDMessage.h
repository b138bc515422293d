#pragma once
// HUDMessage: a request for a prompt dialog, filled by the caller and handed to HUDMgr::ShowHUD,
// which copies what it needs. The defaults make a self-closing notice "提示" / "提示内容".
#include <cstdint>
#include <functional>
#include <string>

#include "uiframework/Scale.h"

struct HUDMessage {
  HUDMessage() = default;
  HUDMessage(std::string _title, std::string _content) : Title(std::move(_title)), Content(std::move(_content)) {}

  int32_t ID = 101;            // carried with the request; the dialog does not read it
  std::string Title = "提示";  // also the key under which the dialog window is kept
  std::string Content = "提示内容";
  bool BtnShow = false;  // false: no buttons, and the dialog closes itself after 1.5 s
  bool CloseBtnEnable = false;
  bool CloseEnable = true;  // false: neither the buttons nor the self-close close it
  std::string ConfirmText = "确认";
  std::string CancelText = "取消";
  std::function<void()> ShowAction;
  std::function<void()> ConfirmAction;
  std::function<void()> CancelAction;
  std::function<void()> HideAction;  // run when the fade-out has nearly ended
  ::Scale Scale = ::Scale::Middle;
  bool confirmVideo = false;  // shows the video mark on the confirm button
};
