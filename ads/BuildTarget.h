#pragma once
// BuildTarget: one row per value of Platform, the one place that says what the ad framework does
// for a build target: its name, the ad adapter the ad manager installs, the vendor row (channel
// table) it builds for, and what differs by target: whether that vendor gets the configuration at
// start-up, the store buttons it shows, the consent a quick app has already asked for, and the
// test build's own rules. AdMgr, Admanager, the banner button and the menu's store buttons read
// it; none switches on the target. Constant data for the life of the process.
#include <cstdint>
#include <string_view>

#include "ads/Platform.h"

namespace engine {
class Object;
}

namespace Vessa::AdFrame {

class AdSdk;

struct BuildTarget {
  Platform platform = Platform::VivoRpk;                // the table's key
  std::string_view name = {};                           // the enumerator's name, in logs
  AdSdk* (*installAdapter)(engine::Object&) = nullptr;  // adds the adapter to the ad manager's object
  // The channel constant of the vendor row the target builds for; 0 for a target without one
  // (Kuaishou).
  int32_t vendorChannel = 0;
  // An Android app: the ad channel sends the whole configuration to that vendor (event 95).
  bool sendsConfiguration = false;
  // The quick app has asked for consent itself: the ad manager presets "PrivacyWnd" to 2.
  bool consentAsked = false;
  // The menu's store buttons: shown for this target (the log-off and more-games buttons also for
  // the channel that says so), and the privacy button hidden.
  bool logOffButton = false;
  bool moreGamesButton = false;
  bool hidesPrivacyButton = false;
  // The test build: `Other` native ads are refused under this rule name (empty: they ask the
  // policy), and the banner button shows one banner a press instead of starting the loop.
  std::string_view otherNativeRefusal = {};
  bool bannerButtonOnce = false;
};

// The row of a target; null for a stored value outside the enumeration.
const BuildTarget* FindBuildTarget(Platform platform);

}  // namespace Vessa::AdFrame
