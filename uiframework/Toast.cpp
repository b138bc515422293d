#include "uiframework/Toast.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"

namespace {
constexpr float kFadeSeconds = 0.3f;

// Which way a position lies from the anchors: x in fifths of the width, y in two-fifths of the
// height. The positions named LEFT lie to the right of the anchor and those named RIGHT to its
// left, as the game has always placed them.
engine::Vec2 Direction(ToastPos pos) {
  switch (pos) {
    case ToastPos::CENTER: return {0, 0};
    case ToastPos::TOP: return {0, 1};
    case ToastPos::TOP_LEFT: return {1, 1};
    case ToastPos::LEFT: return {1, 0};
    case ToastPos::BOTTOM_LEFT: return {1, -1};
    case ToastPos::BOTTOM: return {0, -1};
    case ToastPos::BOTTOM_RIGHT: return {-1, -1};
    case ToastPos::RIGHT: return {-1, 0};
    case ToastPos::TOP_RIGHT: return {-1, 1};
  }
  return {0, -1};  // any other value: like BOTTOM
}
}  // namespace

void Toast::MakeToast(const ToastObj& toastObj) {
  const engine::Template* tmpl = engine::Assets::LoadTemplate("Utilities/Toast");
  if (!tmpl) {
    engine::Log::Error("没有获取到 Toast 预制体");
    return;
  }
  engine::Object* copy = engine::host().world.Instantiate(*tmpl);
  Toast* toast = copy ? copy->GetComponent<Toast>() : nullptr;
  if (!toast) {
    engine::Log::Error("Toast 预制体上没有找到 Toast 脚本");
    return;
  }
  toast->Show(toastObj);
}

void Toast::showToast(std::string_view str, ToastLength length) {
  ToastObj request;
  request.text = std::string(str);
  request.pos = ToastPos::CENTER;
  request.length = length;
  MakeToast(request);
}

void Toast::debugToast(std::string_view str) { showToast(str, ToastLength::LENGTH_LONG); }

void Toast::Show(const ToastObj& toastObj) {
  auto* root = object().GetComponent<engine::RectTransform>();
  if (!root) {
    engine::Log::Error("Toast 预制体上没有找到 RectTransform");
    world().Destroy(&object());
    return;
  }
  const float w = root->width();
  engine::RectTransform* bg = toastBg ? toastBg->object().GetComponent<engine::RectTransform>() : nullptr;
  if (bg) {
    if (toastObj.length == ToastLength::LENGTH_LONG) bg->SetSize(w, 80);
    if (toastObj.length == ToastLength::LENGTH_SHORT) bg->SetSize(w * 0.5f, 80);
  }
  if (engine::Text* text = toastText.get()) text->SetText(toastObj.text);
  direction_ = Direction(toastObj.pos);
  const engine::Vec2 offset = OffsetNow();
  shownOffset_ = offset;
  if (bg) bg->anchoredPosition = offset;
  root->anchoredPosition = offset;
  // The strip is what rises and fades: the root is a top-level canvas, which always spans the
  // screen, so moving it would show nothing.
  StartRoutine(FadeOutAndDestroy(toastObj.duration, bg ? bg : root));
}

engine::Vec2 Toast::OffsetNow() const {
  auto* root = object().GetComponent<engine::RectTransform>();
  if (!root) return shownOffset_;
  return {direction_.x * root->width() / 5, direction_.y * 2 * root->height() / 5};
}

engine::Routine Toast::FadeOutAndDestroy(float duration, engine::Ref<engine::RectTransform> bgNode) {
  engine::Ref<engine::CanvasGroup> group;
  if (engine::RectTransform* node = bgNode.get()) group = node->object().AddComponent<engine::CanvasGroup>();
  const engine::Vec2 start = bgNode ? bgNode->anchoredPosition : engine::Vec2{};
  const engine::Vec2 mid = start + engine::Vec2{0, 100};
  const engine::Vec2 end = start + engine::Vec2{0, 200};
  // A screen that changes size moves the strip's place with it (a foldable unfolding).
  auto place = [this, &bgNode](engine::Vec2 at) {
    if (engine::RectTransform* node = bgNode.get()) node->anchoredPosition = at + (OffsetNow() - shownOffset_);
  };
  auto frameTime = [this] { return static_cast<float>(world().clock().deltaTime()); };

  float elapsed = 0;
  while (elapsed < duration) {
    place(start + (mid - start) * std::clamp(elapsed / duration, 0.f, 1.f));
    elapsed += frameTime();
    co_await engine::NextFrame();
  }
  place(mid);
  elapsed = 0;
  while (elapsed < kFadeSeconds) {
    const float t = std::clamp(elapsed / kFadeSeconds, 0.f, 1.f);
    if (engine::CanvasGroup* g = group.get()) g->alpha = 1 - t;
    place(mid + (end - mid) * t);
    elapsed += frameTime();
    co_await engine::NextFrame();
  }
  if (engine::CanvasGroup* g = group.get()) g->alpha = 0;
  place(end);
  world().Destroy(&object());
}
