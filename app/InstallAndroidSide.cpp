#include "app/InstallAndroidSide.h"

#include <memory>

#include "engine/Host.h"
#include "engine/Log.h"
#include "platform/sim/SimulatedAndroidSide.h"

// "present" false is a desktop preview: no side at all. The in-process simulated side is the
// default; the embedded JVM side is not linked into this build yet, so asking for it is an
// error and the game runs as a preview.
void InstallAndroidSide(engine::Host& host, const nlohmann::ordered_json& androidSettings) {
  auto present = androidSettings.find("present");
  if (present != androidSettings.end() && present->is_boolean() && !present->get<bool>()) return;
  auto side = androidSettings.find("side");
  if (side != androidSettings.end() && side->is_string() && side->get<std::string>() == "jvm") {
    engine::Log::Error("android/side \"jvm\" is not available in this build; running without an Android side");
    return;
  }
  host.SetAndroid(std::make_unique<SimulatedAndroidSide>(host, androidSettings));
}
