// The sound switch: the player's choice in the preference store, the "sound/enabled" setting until
// there is one, and the pause window's toggle showing and storing it.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "ui/SoundSetting.h"
#include "ui/SoundToggle.h"

namespace {

// Checks the sound switch from the preference store up to the toggle. The first test drives
// SoundSetting directly and reads the store behind it; the second presses a real toggle and checks
// both the store and SoundSetting. Settings are process-wide, so the destructor puts back an empty
// object and no later test inherits a "sound" entry.
class SoundToggleTest : public ui_test::UiTest {
 protected:
  ~SoundToggleTest() override { engine::Settings::Set(nlohmann::ordered_json::object()); }
  engine::Toggle* MakeToggle() {
    engine::Object* o = host.world.CreateObject("SoundToggle");
    auto* toggle = o->AddComponent<engine::Toggle>();
    o->AddComponent<SoundToggle>();
    return toggle;
  }
};

TEST_F(SoundToggleTest, TheSettingDecidesUntilThePlayerChoosesAndTheChoiceIsStored) {
  struct Case {
    const char* settings;
    bool enabled;
  };
  const Case cases[] = {
      {"{}", true}, {R"({"sound": {"enabled": true}})", true}, {R"({"sound": {"enabled": false}})", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    engine::Settings::Set(nlohmann::ordered_json::parse(c.settings));
    // Drops the choice stored by the previous round. Without this, the first case would leave 0
    // behind and the second, which expects true, would read that instead of its setting.
    host.prefs->DeleteAll();
    EXPECT_EQ(SoundSetting::Enabled(), c.enabled);
    SoundSetting::SetEnabled(!c.enabled);
    EXPECT_EQ(SoundSetting::Enabled(), !c.enabled) << "the player's choice comes before the setting";
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(host.prefs->GetInt("sound/enabled", -1), c.enabled ? 0 : 1);
  }
}

TEST_F(SoundToggleTest, TheToggleShowsTheStoredChoiceEachTimeAndFlippingItStoresTheNewOne) {
  engine::Toggle* toggle = MakeToggle();
  EXPECT_TRUE(toggle->isOn());
  ASSERT_TRUE(toggle->Press());
  EXPECT_EQ(host.prefs->GetInt("sound/enabled", -1), 0);
  EXPECT_FALSE(SoundSetting::Enabled());

  SoundSetting::SetEnabled(true);  // chosen elsewhere while the window was closed
  // Hiding and showing again makes the toggle take up the value stored behind its back.
  toggle->object().SetActive(false);
  toggle->object().SetActive(true);
  EXPECT_TRUE(toggle->isOn());
  ASSERT_TRUE(toggle->Press());
  ASSERT_TRUE(toggle->Press());
  EXPECT_EQ(host.prefs->GetInt("sound/enabled", -1), 1);
}

}  // namespace
