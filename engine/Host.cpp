/*
 * Tracks the current Host and drives its parts through a frame: clocks first, then Android and
 * HTTP polling, physics, the world's phases and the preference commit. A new Host remembers the
 * one before it and restores it when destroyed, so nested Hosts must end in reverse order.
 */
#include "engine/Host.h"

#include <cassert>

#include "engine/ProcessState.h"

namespace engine {
namespace {
Host* g_current = nullptr;
}

Host::Host(std::filesystem::path prefsFile) : prefs(std::make_unique<PreferenceStore>(std::move(prefsFile))) {
  ProcessState::ResetAll();
  previous_ = g_current;
  g_current = this;
}

Host::~Host() {
  prefs->Flush();
  g_current = previous_;
}

Host& Host::Current() {
  assert(g_current && "no engine::Host is current");
  return *g_current;
}

bool Host::HasCurrent() { return g_current != nullptr; }

void Host::Frame(double unscaledDelta) {
  clock.Advance(unscaledDelta);
  localClock.Advance(unscaledDelta);
  if (android_) android_->Poll();
  http.Poll();
  world.ProcessSceneLoads();
  physics.Step(clock.deltaTime());
  world.RunUpdates();
  world.RunRoutines();
  world.RunDelayedCalls();
  world.FlushDestroyed();
  prefs->Commit();
}

void Host::RunFor(double seconds, double frameSeconds) {
  // Adding 0.5 rounds to the nearest whole frame, so a quotient of 59.999 still runs 60.
  int frames = static_cast<int>(seconds / frameSeconds + 0.5);
  RunFrames(frames, frameSeconds);
}

void Host::RunFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) Frame(frameSeconds);
}

}  // namespace engine
