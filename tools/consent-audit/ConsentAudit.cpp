/*
 * Runs the game's start with a given start form and channel, and records what it does before the
 * player has agreed to anything. Run builds a fresh host on an empty store, puts recorders on the
 * Android side, HTTP and preferences, and steps frames without pressing a button. The recorders
 * share one `watching` flag and write into the same Row, which Faults then turns into text.
 */
#include "ConsentAudit.h"

#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "ads/AdMgr.h"
#include "app/SettingsFile.h"
#include "content/Content.h"
#include "core/ScenarioEnum.h"
#include "engine/Application.h"
#include "engine/Host.h"
#include "engine/Settings.h"
#include "platform/sim/SimulatedAndroidSide.h"
#include "report/GameBehaviorMgr.h"
#include "runner/SceneQuery.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kNetworkWaitMs = 2;  // real time the network gets per frame while requests run
constexpr std::string_view kStoreFile = "prefs.sqlite";

// The Android side of the settings, with every call to it written down while `watching`.
class RecordingSide : public engine::AndroidSide {
 public:
  // Row and flag are held by reference and must outlive this object; Run declares both before the
  // host.
  RecordingSide(std::unique_ptr<engine::AndroidSide> inner, ConsentAudit::Row& row, bool& watching)
      : inner_(std::move(inner)), row_(row), watching_(watching) {}

  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override {
    if (watching_) {
      // On a form without a consent page, message 205 would end the watch and stay out of the
      // list, while 12 would be listed. On a consent form both are listed.
      if (!ConsentAudit::IsConsentForm(row_.form) && id >= 100) {
        // The vendor chain's first message: the official form's watch ends here.
        row_.firstChainMessage = id;
        watching_ = false;
      } else {
        std::string entry = std::to_string(id);
        // Only the payload's size is noted, as in "12 (34 bytes)".
        if (payload) entry += " (" + std::to_string(payload->size()) + " bytes)";
        row_.android.push_back(std::move(entry));
      }
    }
    // Passed on whether watched or not, so the game gets the same answers as without the recorder.
    inner_->SendGameMessageToPlatform(id, payload);
  }
  std::string getInfo() override {
    if (watching_) row_.android.push_back("getInfo");
    return inner_->getInfo();
  }
  void Poll() override { inner_->Poll(); }

 private:
  std::unique_ptr<engine::AndroidSide> inner_;
  ConsentAudit::Row& row_;
  bool& watching_;
};

void RemoveStore(const std::filesystem::path& folder) {
  // SQLite may leave these side files next to the database. Most are usually absent, so errors are
  // ignored.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    std::filesystem::remove(folder / (std::string(kStoreFile) + suffix), ignored);
  }
}

bool ConsentAsked(const engine::World& world, const std::string& form) {
  const char* agree = form == "advise" ? "PrivacyWnd/Panel/ysok" : "StartAll/Panel/YS/ysok";
  return !SceneQuery::FindActive(world, agree).empty();
}

}  // namespace

bool ConsentAudit::Row::Failed() const { return !Faults().empty(); }

std::string ConsentAudit::Row::Faults() const {
  // Other forms are only observed and never fail. Ordinary preference writes are kept in the row
  // but are not faults.
  if (!IsConsentForm(form)) return {};
  std::string faults;
  auto add = [&faults](std::string_view fault) {
    if (!faults.empty()) faults += ", ";
    faults += fault;
  };
  if (!http.empty()) add("HTTP before consent");
  if (!android.empty()) add("Android messages before consent");
  if (adManagerStarted) add("ad manager started before consent");
  if (!identifiers.empty()) add("identifier made before consent");
  if (!consentAsked) add("the privacy page never asked");
  return faults;
}

ConsentAudit::ConsentAudit(nlohmann::ordered_json settings, std::filesystem::path scratch)
    : settings_(std::move(settings)), scratch_(std::move(scratch)) {}

ConsentAudit::Row ConsentAudit::Run(const std::string& form, int32_t channel) {
  Row row;
  row.form = form;
  row.channel = channel;

  nlohmann::ordered_json settings = settings_;
  settings["start"] = form;
  // Taken after "start" is set: ordered_json keeps its members in a vector, so adding a key later
  // could invalidate this reference.
  nlohmann::ordered_json& android = settings["android"];
  android["info"]["mChannel"] = channel;

  std::error_code ec;
  std::filesystem::create_directories(scratch_, ec);
  RemoveStore(scratch_);
  bool watching = true;
  {
    engine::Host host(scratch_ / kStoreFile);
    host.random.Seed(1);
    SettingsFile::Apply(settings, host);
    host.SetAndroid(
        std::make_unique<RecordingSide>(std::make_unique<SimulatedAndroidSide>(host, android), row, watching));
    // The hooks go in before the content and the first scene, so that start-up itself is watched.
    host.http.onStart = [&](const std::string& url) {
      if (watching) row.http.push_back(url);
    };
    host.prefs->onChange = [&](std::string_view op, std::string_view key, std::string_view value) {
      if (!watching || op == "flush") return;
      // An identifier is listed here and again among the preferences below.
      if (key == GameBehaviorMgr::UUID_KEY && op == "set")
        row.identifiers.push_back(std::string(key) + "=" + std::string(value));
      if (op == "set")
        row.preferences.push_back(std::string(key) + "=" + std::string(value));
      else if (op == "delete")
        row.preferences.push_back("delete " + std::string(key));
      else
        row.preferences.push_back(std::string(op));
    };
    InstallContent(host);
    host.world.LoadSceneAsync(SceneIndex(ScenarioEnum::Default));

    // Nothing ends the watch early on a consent form, so it runs its full frame count.
    const int frames = IsConsentForm(form) ? kConsentFormFrames : kOfficialFrameLimit;
    for (int i = 0; i < frames && watching; ++i) {
      // Frames run on simulated time, but a pending request needs real time to progress.
      if (host.http.pending() > 0) host.http.WaitForActivity(kNetworkWaitMs);
      host.Frame(kFrame);
    }
    row.adManagerStarted = host.world.FindFirst<Vessa::AdFrame::AdMgr>() != nullptr || Vessa::AdFrame::AdMgr::hasInit();
    if (IsConsentForm(form)) row.consentAsked = ConsentAsked(host.world, form);
    // Stops recording before the host is torn down, so shutdown work does not count as start-up
    // behaviour.
    watching = false;
    host.http.onStart = nullptr;
    host.prefs->onChange = nullptr;
  }
  // The host is gone by now, so it no longer holds the database.
  RemoveStore(scratch_);
  return row;
}
