#pragma once
// Toast: a short text on a background strip, the component on the root of the template
// "Utilities/Toast". Every request makes a new toast object in the current scene (several may be
// on screen at once); it is placed at one of nine positions, rises, fades out and destroys itself
// about duration + 0.3 s of game time later. A scene change removes it early with its scene. It
// keeps its place on the screen when the screen changes size while it shows.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "uiframework/ToastObj.h"

class Toast : public engine::Component {
 public:
  // Set in the template: the background strip (a child of the root) and the text.
  engine::Ref<engine::Image> toastBg;
  engine::Ref<engine::Text> toastText;

  static void MakeToast(const ToastObj& toastObj);
  // At CENTER, with the default duration.
  static void showToast(std::string_view str, ToastLength length);
  static void debugToast(std::string_view str);

  void Show(const ToastObj& toastObj);
  engine::Routine FadeOutAndDestroy(float duration, engine::Ref<engine::RectTransform> bgNode);

 private:
  // Where the position puts the strip on the root as it is now, and where it was put at Show.
  engine::Vec2 OffsetNow() const;
  engine::Vec2 direction_{0, -1};
  engine::Vec2 shownOffset_{};
};
