// drive-consent-audit: shows what the build does before consent, for every start form and every
// channel the Android side can report, on a fresh store, headless, without pressing agree.
//   drive-consent-audit [--settings FILE]
// Prints one Markdown table; exits 1 when a consent form ("startall", "advise") lets anything out
// or starts the ad manager before consent, 2 when the settings cannot be read.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConsentAudit.h"
#include "ads/AdConfigAssets.h"
#include "ads/Platform.h"
#include "app/DriveApp.h"
#include "app/SettingsFile.h"
#include "engine/Assets.h"
#include "platform/VendorChannel.h"

namespace {

constexpr const char* kForms[] = {"official", "startall", "advise"};
// A channel of the platform info by its vendor's word; 0, the editor, has none.
std::string_view ChannelName(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  return row ? row->word : "none";
}

std::string Cell(const std::vector<std::string>& items) {
  if (items.empty()) return "—";
  std::string cell;
  for (const std::string& item : items) {
    if (!cell.empty()) cell += "; ";
    // An empty service host leaves the address without one: say so.
    const bool noHost = item.rfind("https:///", 0) == 0 || item.rfind("http:///", 0) == 0;
    cell += item + (noHost ? " (no host set)" : "");
  }
  return cell;
}

std::string Outcome(const ConsentAudit::Row& row) {
  if (!ConsentAudit::IsConsentForm(row.form))
    return row.firstChainMessage ? "watched up to the chain's first message, " + std::to_string(*row.firstChainMessage)
                                 : "no vendor chain on this channel; watched 10 s";
  if (row.Failed()) return "FAIL: " + row.Faults();
  return "ok: privacy page asking, nothing sent";
}

std::string Configuration() {
  auto params = Vessa::AdFrame::AdConfigAssets::LoadAdParams();
  if (!params) return "广告参数SO unreadable";
  const auto& record = params->GetAdParam();
  return "广告参数SO record \"" + record.projectName + "\", platform " + Vessa::AdFrame::ToString(record.platform);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> overrides;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) {
      overrides = argv[++i];
    } else {
      std::cout << "usage: drive-consent-audit [--settings FILE]\n";
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  engine::Assets::SetRoot(DriveApp::FindAssets());
  SettingsLoad settings = SettingsFile::Load(engine::Assets::Root() / "settings.json", overrides);
  if (settings.error) {
    std::cerr << "drive-consent-audit: " << *settings.error << '\n';
    return 2;
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("drive-consent-audit-" + std::to_string(::getpid()));
  ConsentAudit audit(settings.merged, scratch);

  std::cout << "Before consent, on a fresh store (" << Configuration() << "):\n\n"
            << "| form | channel | HTTP requests | Android messages | preferences written | identifiers | ad manager | "
               "result |\n"
            << "|---|---|---|---|---|---|---|---|\n";
  bool failed = false;
  for (const char* form : kForms) {
    // Every channel the Android side can report: 0 and each vendor's.
    for (int32_t channel = 0; channel <= static_cast<int32_t>(VendorChannels().size()); ++channel) {
      const ConsentAudit::Row row = audit.Run(form, channel);
      failed |= row.Failed();
      std::cout << "| " << form << " | " << channel << " " << ChannelName(channel) << " | " << Cell(row.http) << " | "
                << Cell(row.android) << " | " << Cell(row.preferences) << " | " << Cell(row.identifiers) << " | "
                << (row.adManagerStarted ? "started" : "not started") << " | " << Outcome(row) << " |\n";
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  std::cout << '\n'
            << (failed ? "FAILED: a consent form let something out before consent\n"
                       : "Consent forms: nothing leaves the device and the ad manager stays stopped before consent.\n");
  return failed ? 1 : 0;
}
