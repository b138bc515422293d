/*
 * Reads the player's stored choice first and falls back to the setting, where only a boolean false
 * turns the sound off.
 */
#include "ui/SoundSetting.h"

#include "engine/Host.h"
#include "engine/Settings.h"

bool SoundSetting::Enabled() {
  const engine::PreferenceStore& prefs = *engine::host().prefs;
  if (prefs.HasKey(kKey)) return prefs.GetInt(kKey, 1) != 0;
  const auto* setting = engine::Settings::Find(kKey);
  return !(setting && setting->is_boolean() && !setting->get<bool>());
}

void SoundSetting::SetEnabled(bool on) { engine::host().prefs->SetInt(kKey, on ? 1 : 0); }
