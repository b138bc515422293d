#include "app/InstallAndroidSide.h"

#include <memory>

#include "engine/Host.h"
#include "engine/android/JvmAndroidSide.h"
#include "platform/sim/SimulatedAndroidSide.h"

// "present" false is a desktop preview: no side at all. The in-process simulated side is the
// default; "jvm" runs the Java side in an embedded JVM over the real JNI bridge. A JVM that cannot
// start has logged why, and the game runs as a preview.
void InstallAndroidSide(engine::Host& host, const nlohmann::ordered_json& androidSettings) {
  auto present = androidSettings.find("present");
  if (present != androidSettings.end() && present->is_boolean() && !present->get<bool>()) return;
  auto side = androidSettings.find("side");
  if (side != androidSettings.end() && side->is_string() && side->get<std::string>() == "jvm") {
    std::string error;
    host.SetAndroid(engine::CreateJvmAndroidSide(androidSettings, &error));
    return;
  }
  host.SetAndroid(std::make_unique<SimulatedAndroidSide>(host, androidSettings));
}
