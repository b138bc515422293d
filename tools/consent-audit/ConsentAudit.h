#pragma once
// ConsentAudit: what the build does before the player has agreed to anything. It starts the game
// headless on a fresh preference store (a real SQLite file in a scratch folder) in one start form
// ("official", "startall" or "advise") with the Android side reporting one channel, never presses
// agree, and records every HTTP request, every message to the Android side (the platform-info
// query included), every preference written and every device identifier made, and whether the ad
// manager has started.
//
// The consent forms are watched for ten seconds: the privacy page has then been asking for seven.
// The official form asks for no consent; it is watched until the vendor chain sends its first
// message (what goes out before it, the boot entry's switch-file fetch among it, is its row).
//
// Made once by the tool's main; Run may be called for any number of forms and channels. Every run
// has its own host and starts from the game's process-wide state reset.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ConsentAudit {
 public:
  struct Row {
    std::string form;
    int32_t channel = 0;
    std::vector<std::string> http;         // URLs, as the client was asked for them
    std::vector<std::string> android;      // "getInfo", or the message id (and payload size)
    std::vector<std::string> preferences;  // "key=value", "delete key", "delete_all"
    std::vector<std::string> identifiers;  // device identifiers made
    bool adManagerStarted = false;
    bool consentAsked = false;                 // the agree button is on screen (consent forms)
    std::optional<int32_t> firstChainMessage;  // official form: where the watch ended
    // A consent form that let anything out, started the ad manager or never asked.
    bool Failed() const;
    std::string Faults() const;
  };

  // settings: the merged settings of the build (SettingsFile::Load); scratch: a folder for the
  // fresh stores.
  ConsentAudit(nlohmann::ordered_json settings, std::filesystem::path scratch);

  Row Run(const std::string& form, int32_t channel);

  static bool IsConsentForm(const std::string& form) { return form != "official"; }
  static constexpr int kConsentFormFrames = 600;  // 10 s at 60 frames a second
  static constexpr int kOfficialFrameLimit = 600;

 private:
  nlohmann::ordered_json settings_;
  std::filesystem::path scratch_;
};
