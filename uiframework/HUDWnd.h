#pragma once
// HUDWnd: one prompt dialog, the component on the root of the dialog template. It shows a
// HUDMessage (texts, buttons, scale), runs the request's callbacks from its buttons and fades out
// when closed (while it fades, its buttons take no press); a request without buttons closes itself after 1.5 s of game
// time. Made by HUDMgr under the persistent dialog parent and kept for reuse: closing only deactivates it.
#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "uiframework/HUDMessage.h"

class HUDWnd : public engine::Component {
 public:
  // Opacity removed per frame is fadeSpeed x 0.01: the fade counts frames, not time.
  float fadeSpeed = 5;

  // Set in the template.
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::Text> confirmText;
  engine::Ref<engine::Text> cancelText;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> confirmBtn;
  engine::Ref<engine::Button> cancleBtn;
  engine::Ref<engine::Image> videoImg;

  // The canvas group on the dialog's own object, looked up when not yet known; may be nullptr.
  engine::CanvasGroup* ThisGroup();

  void ShowWnd(const HUDMessage& _hudMessage);
  // Starts the fade-out when the request shown allows closing and it is not fading already; also
  // the self-close's call name.
  void CloseWnd();
  engine::Routine OnHideAnimation();

  bool isFading = false;
  // The request now shown.
  std::function<void()> showAction;
  std::function<void()> confirmAction;
  std::function<void()> cancelAction;
  std::function<void()> hideAction;
  ::Scale scale = ::Scale::Middle;
  bool closeEnable = true;

 protected:
  void OnCreate() override;

 private:
  engine::Ref<engine::CanvasGroup> thisGroup;
  engine::Ref<engine::Canvas> thisCanvas;
};
