#pragma once
// SoundSetting: whether the game is heard. The player's choice (the pause window's toggle) is kept
// in the preference store under "sound/enabled" (1 on, 0 off); until the player has chosen, the
// "sound/enabled" setting decides (on unless the settings say otherwise). Static, for the process;
// main thread. Read by the window's sound every frame and by the toggle; headless only the toggle
// uses it.
#include <string_view>

class SoundSetting {
 public:
  static constexpr std::string_view kKey = "sound/enabled";  // the preference and the setting
  static bool Enabled();
  static void SetEnabled(bool on);
};
