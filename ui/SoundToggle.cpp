#include "ui/SoundToggle.h"

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "ui/SoundSetting.h"

void SoundToggle::OnCreate() {
  if (auto* toggle = object().GetComponent<engine::Toggle>())
    toggle->AddListener([](bool on) { SoundSetting::SetEnabled(on); });
}

void SoundToggle::OnActivate() {
  // Set without notifying, so that merely showing the toggle does not store a choice the player
  // never made.
  if (auto* toggle = object().GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(SoundSetting::Enabled());
}
