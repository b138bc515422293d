/*
 * Settles one back press by precedence: an ad or waiting video first, then the loading window,
 * then the topmost drawn element that belongs to a window marked with BackButtons, and last the
 * pause button. The first case that applies decides the outcome and ends the press. The draw list
 * is rebuilt for each press that gets as far as the windows, so the search sees the world as it is
 * now.
 */
#include "ui/BackKey.h"

#include "ads/Admanager.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDrawList.h"
#include "ui/LoadingWnd.h"
#include "ui/PauseBtn.h"
#include "ui/ScenarioMgr.h"
#include "uiframework/BackButtons.h"

namespace {

bool LoadingWindowUp(const engine::World& world) {
  // Found, not made: a scene without a switcher has no loading window.
  const ScenarioMgr* scenario = world.FindFirst<ScenarioMgr>();
  if (!scenario) return false;
  const LoadingWnd* window = scenario->loadingWnd.get();
  // The switching flag drops once the window has been told to hide, so its active state is checked
  // too, to cover the close animation.
  return scenario->IsSwitching() || (window && window->object().activeInHierarchy());
}

bool VideoWaiting(const engine::World& world) {
  const Vessa::AdFrame::Admanager* channel = world.FindFirst<Vessa::AdFrame::Admanager>();
  return channel && channel->videoWaiting();
}

const BackButtons* BackButtonsAbove(engine::Object* object) {
  for (; object; object = object->parent())
    if (const BackButtons* back = object->GetComponent<BackButtons>()) return back;
  return nullptr;
}

}  // namespace

std::string_view BackKey::Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Closed: return "closed";
    case Outcome::Paused: return "paused";
    case Outcome::Loading: return "loading";
    case Outcome::AdUp: return "ad up";
    case Outcome::Blocked: return "blocked";
    case Outcome::Nothing: return "nothing";
  }
  return "?";
}

BackKey::Outcome BackKey::Press(engine::World& world, engine::UiDrawList& ui, bool adUp) {
  if (adUp || VideoWaiting(world)) return Outcome::AdUp;
  if (LoadingWindowUp(world)) return Outcome::Loading;
  ui.Build(world);
  const auto& elements = ui.elements();
  // Walked backwards, since the last drawn lies on top; elements under no marked window are passed
  // over.
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    if (const BackButtons* back = BackButtonsAbove(e->object)) {
      engine::Button* button = back->Pressable();
      // The search stops at this window even when it takes no press; going on would close
      // something beneath it or pause.
      return button && button->Press() ? Outcome::Closed : Outcome::Blocked;
    }
  }
  // Nothing on top to close: during play the key pauses, as the on-screen button does.
  if (PauseBtn* pause = world.FindFirst<PauseBtn>())
    if (engine::Button* button = pause->button.get(); button && button->Press()) return Outcome::Paused;
  return Outcome::Nothing;
}
