#pragma once
// InstallAndroidSide: gives the host the Android side that the "android" settings choose
// ("present", "side"). Called once by the app after the settings are applied and before the
// first scene loads.
#include <nlohmann/json.hpp>

namespace engine {
class Host;
}  // namespace engine

void InstallAndroidSide(engine::Host& host, const nlohmann::ordered_json& androidSettings);
