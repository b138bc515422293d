#pragma once
// Host: the engine host. It owns the frame clock, the scene world, the preference store, the
// HTTP client, physics, the local clock, the random generator and (optionally) the Android side,
// and runs one frame in the order documented in World.h. Exactly one Host is current at a time
// (the application's, or a test's); game code reaches it through engine::host(). A host starts a
// fresh game: every registered process-wide state (ProcessState) is reset when it is made, and
// left as the game ended when it goes (so that what a run ended with can still be read).
#include <filesystem>
#include <memory>

#include "engine/AndroidSide.h"
#include "engine/FrameClock.h"
#include "engine/LocalClock.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

class Host {
 public:
  // prefsFile empty: an in-memory store.
  explicit Host(std::filesystem::path prefsFile = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& Current();
  static bool HasCurrent();

  // One frame of unscaledDelta seconds.
  void Frame(double unscaledDelta);
  // Runs frames of 1/60 s for the given unscaled seconds (tests).
  void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
  void RunFrames(int frames, double frameSeconds = 1.0 / 60.0);

  // The Android side, or nullptr when the game runs without one (a desktop preview).
  AndroidSide* android() const { return android_.get(); }
  void SetAndroid(std::unique_ptr<AndroidSide> side) { android_ = std::move(side); }

 private:
  Host* previous_ = nullptr;

 public:
  // Declared so that the world is destroyed first, while the services its components hold
  // (physics bodies, requests) still exist.
  FrameClock clock;
  std::unique_ptr<PreferenceStore> prefs;
  HttpClient http;
  PhysicsWorld physics;
  LocalClock localClock;
  Random random;

 private:
  std::unique_ptr<AndroidSide> android_;

 public:
  World world{clock};
};

inline Host& host() { return Host::Current(); }

}  // namespace engine
