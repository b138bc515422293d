#pragma once
// CreateJvmAndroidSide: the desktop's Android side over the real JNI bridge. It starts (or reuses)
// the process's embedded JVM, makes the Java stand-in activity
// com.pyrrel.minigame.desktop.DesktopMessageMaster from the "android" settings, and returns a
// JniAndroidSide bound to it that also hands the stand-in the host's unscaled time each frame,
// so replies fall due on the host's clock as the simulated side's do. Called once by the
// application (or a test) on the main thread; the Host owns the result.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/AndroidSide.h"

namespace engine {

// androidSettings: the "android" settings object. Read: "info" (the getInfo text: a string as it
// stands, anything else written out as JSON), "replies" (per message id {"code": N, "after":
// seconds} or "none", over the default rules) and "jvm" (a JDK home or libjvm.so; see EmbeddedJvm).
// nullptr when the JVM or the Java side cannot be set up: the reason is logged at error level and
// written to *error.
std::unique_ptr<AndroidSide> CreateJvmAndroidSide(const nlohmann::ordered_json& androidSettings, std::string* error);

}  // namespace engine
