/*
 * Turns key strokes into game actions. Key records the stroke in the held table first and then
 * acts on it: the reset, back and monitor keys fire once on a fresh press, while a driving key
 * recomputes both axes from the whole table. ReleaseAll goes through Key as well, so letting go
 * updates the vehicle input by the same path.
 */
#include "runner/KeyControls.h"

#include <cctype>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/VehicleInput.h"
#include "engine/ui/Button.h"
#include "runner/SceneQuery.h"
#include "ui/BackKey.h"

namespace {

struct KeyName {
  ControlKey key;
  std::string_view name;
};
constexpr KeyName kKeyNames[] = {
    {ControlKey::W, "W"},   {ControlKey::A, "A"},       {ControlKey::S, "S"},       {ControlKey::D, "D"},
    {ControlKey::Up, "Up"}, {ControlKey::Down, "Down"}, {ControlKey::Left, "Left"}, {ControlKey::Right, "Right"},
    {ControlKey::R, "R"},   {ControlKey::Esc, "Esc"},   {ControlKey::F1, "F1"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for a negative char, which a byte outside ASCII
  // can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<ControlKey> KeyControls::FromName(std::string_view name) {
  for (const KeyName& k : kKeyNames)
    if (SameIgnoringCase(k.name, name)) return k.key;
  return std::nullopt;
}

std::string_view KeyControls::Name(ControlKey key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return "?";
}

void KeyControls::Key(ControlKey key, bool down, bool repeat) {
  // Stored before the switch, so the axes computed below already include this stroke.
  held_[static_cast<size_t>(key)] = down;
  bool pressed = down && !repeat;
  switch (key) {
    case ControlKey::R:
      // The on-screen reset button's shortcut: its cooldown and log lines hold for the key too.
      // A scene without that button resets the car directly.
      if (pressed && !PressButton("ResetBtn")) engine::VehicleInput::resetRequested = true;
      return;
    case ControlKey::Esc:
      if (pressed) Back();
      return;
    case ControlKey::F1:
      if (!pressed) return;
      if (monitorToggle_)
        monitorToggle_();
      else
        engine::Log::Info("F1: the ad monitor is drawn in the window only");
      return;
    default: break;
  }
  // Only a driving key changes the input, so the script's drive verb holds until one is used.
  auto axis = [this](ControlKey plus, ControlKey plusArrow, ControlKey minus, ControlKey minusArrow) {
    // W with S gives 1 - 1 = 0 and W with Up still gives 1, so an axis stays within -1 to 1.
    return (held(plus) || held(plusArrow) ? 1.0f : 0.0f) - (held(minus) || held(minusArrow) ? 1.0f : 0.0f);
  };
  engine::VehicleInput::Hold(engine::VehicleInput::Source::Keys,
                             axis(ControlKey::W, ControlKey::Up, ControlKey::S, ControlKey::Down),
                             axis(ControlKey::D, ControlKey::Right, ControlKey::A, ControlKey::Left));
}

void KeyControls::ReleaseAll() {
  // Key clears each entry as it goes. With W and D held the axes go from (1, 1) to (0, 1) and then
  // to (0, 0).
  for (size_t i = 0; i < held_.size(); ++i)
    if (held_[i]) Key(static_cast<ControlKey>(i), false);
}

void KeyControls::Back() {
  // An unset callback counts as no ad; calling an empty std::function would throw.
  const BackKey::Outcome outcome = BackKey::Press(world_, ui_, adOnScreen_ && adOnScreen_());
  engine::Log::Info("Esc (back): " + std::string(BackKey::Name(outcome)));
}

bool KeyControls::PressButton(std::string_view name) {
  auto found = SceneQuery::FindActive(world_, name);
  // The first button that accepts the press ends the search, so one stroke presses at most one.
  for (engine::Object* o : found)
    if (auto* button = o->GetComponent<engine::Button>(); button && button->Press()) return true;
  // Present but not pressable now (paused, covered): the key does nothing either.
  return !found.empty();
}
