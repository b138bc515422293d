#pragma once
// ScenarioMgr: switches from the current scene to another behind the loading window. A switch
// raises TransportStart, waits for the loading window's open animation, raises
// BeforeScenarioLoad, loads the scene, keeps the window up until its progress clock passes 1.1
// (2.2 s of game time at least), raises AfterScenarioLoad, swaps the window groups of the menu and
// the driving scene, and closes the window. A switch closes an open pause window first, so that the
// game runs at normal speed while it loads. One switch at a time: a request while one runs is
// refused with a warning. A persistent component singleton; level selection, the pause window and
// the finish dialog call it.
#include <functional>

#include "core/ScenarioEnum.h"
#include "core/SingletonMono.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

class LoadingWnd;

class ScenarioMgr : public SingletonMono<ScenarioMgr> {
 public:
  // Starts the switch routine and returns at once. Both callbacks may be empty.
  void SwitchScenario(ScenarioEnum _scenarioEnum, std::function<void()> _actionBeforeUnloadCurrentScene,
                      std::function<void()> _actionAfterLoadNewScene);
  // True while a switch runs, after logging that the switch to `target` is refused.
  bool RefuseWhileSwitching(ScenarioEnum target) const;
  bool IsSwitching() const { return switching_; }

  // Set in the scene; the switch does not read them.
  ScenarioEnum StartScenario = ScenarioEnum::Default;
  ScenarioEnum lastScenario = ScenarioEnum::Default;
  bool StartUnLoadCurScene = false;
  bool StartLoadTargetScene = false;     // the loading window's open animation has ended
  bool StartUnLoadLoadingScene = false;  // the loading window's close animation has ended
  engine::Ref<LoadingWnd> loadingWnd;
  float time = 0;  // the progress clock of the switch now running

 private:
  engine::Routine LoadScenario(ScenarioEnum _scenarioEnum, std::function<void()> _actionBeforeUnloadCurrentScene,
                               std::function<void()> _actionAfterLoadNewScene);

  bool switching_ = false;
};
