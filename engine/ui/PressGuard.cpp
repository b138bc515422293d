/*
 * Remembers what the last pointer event met and, when Watch finds it gone, starts a short period
 * in which Blocks is true. Time advances only in Watch, so without its per-frame call the period
 * would neither start nor end.
 */
#include "engine/ui/PressGuard.h"

#include "engine/FrameClock.h"
#include "engine/Object.h"
#include "engine/ui/PointerInput.h"

namespace engine {

void PressGuard::Remember(float x, float y, std::string_view overlayScreen, Object* element) {
  x_ = x;
  y_ = y;
  overlayScreen_ = overlayScreen;
  element_ = overlayScreen.empty() ? element : nullptr;
}

void PressGuard::Watch(const PointerOverlay* overlay, int64_t unscaledTicks) {
  now_ = unscaledTicks;
  bool gone = false;
  if (!overlayScreen_.empty()) {
    gone = !overlay || overlay->CoverAt(x_, y_) != overlayScreen_;
  } else if (element_.handle().index != 0) {
    const Object* element = element_.get();
    gone = !element || !element->activeInHierarchy() || element->IsDestroying();
  }
  if (!gone) return;
  // Forgotten so that the same closing does not extend the period on every frame. If it is noticed
  // at 10.00 s, presses are ignored until 10.35 s.
  overlayScreen_ = {};
  element_ = nullptr;
  until_ = now_ + FrameClock::ToTicks(kSeconds);
}

}  // namespace engine
