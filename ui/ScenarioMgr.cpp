#include "ui/ScenarioMgr.h"

#include "core/EventMgr.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "ui/InGameGroup.h"
#include "ui/LoadingWnd.h"
#include "ui/MenuGroup.h"
#include "ui/PauseWnd.h"
#include "uiframework/UIMgr.h"

namespace {
const char* ScenarioName(ScenarioEnum scenario) {
  switch (scenario) {
    case ScenarioEnum::Default: return "Default";
    case ScenarioEnum::Menu: return "Menu";
    case ScenarioEnum::Scene: return "Scene";
  }
  return "?";
}
}  // namespace

bool ScenarioMgr::RefuseWhileSwitching(ScenarioEnum target) const {
  if (!switching_) return false;
  engine::Log::Warning(std::string("场景切换进行中，忽略切换到 ") + ScenarioName(target));
  return true;
}

void ScenarioMgr::SwitchScenario(ScenarioEnum _scenarioEnum, std::function<void()> _actionBeforeUnloadCurrentScene,
                                 std::function<void()> _actionAfterLoadNewScene) {
  if (RefuseWhileSwitching(_scenarioEnum)) return;
  // Only the pause window slows the game. A switch asked for from above it (the finish dialog's
  // restart, over a pause window the back key opened) closes it first, as its own buttons do, so
  // the loading clock runs at normal speed.
  if (engine::host().clock.timeScale() != 1) UIMgr::CloseWnd<PauseWnd>();
  StartRoutine(
      LoadScenario(_scenarioEnum, std::move(_actionBeforeUnloadCurrentScene), std::move(_actionAfterLoadNewScene)));
}

engine::Routine ScenarioMgr::LoadScenario(ScenarioEnum _scenarioEnum,
                                          std::function<void()> _actionBeforeUnloadCurrentScene,
                                          std::function<void()> _actionAfterLoadNewScene) {
  // Marks the switch as running for as long as this routine lives, however it ends (done,
  // stopped with its object, or ended by a failing event callback).
  struct Running {
    engine::Ref<ScenarioMgr> owner;
    explicit Running(ScenarioMgr* m) : owner(m) { m->switching_ = true; }
    ~Running() {
      if (ScenarioMgr* m = owner.get()) m->switching_ = false;
    }
  } running(this);

  EventMgr::CallEvent(EventIDEnum::TransportStart);
  StartUnLoadCurScene = false;
  StartLoadTargetScene = false;
  StartUnLoadLoadingScene = false;
  if (_actionBeforeUnloadCurrentScene) _actionBeforeUnloadCurrentScene();

  bool made = false;
  if (!loadingWnd) {
    const engine::Template* tmpl = engine::Assets::LoadTemplate("UI/Wnds/LoadingWnd");
    engine::Object* copy = tmpl ? world().Instantiate(*tmpl) : nullptr;
    LoadingWnd* window = copy ? copy->GetComponent<LoadingWnd>() : nullptr;
    if (!window) {
      if (copy) world().Destroy(copy);
      engine::Log::Info("没有找到LoadingWnd");
      co_return;
    }
    loadingWnd = window;
    world().MarkPersistent(copy);
    made = true;
  }

  time = 0;
  {
    LoadingWnd* window = loadingWnd.get();
    const bool wasActive = window->object().activeSelf();
    window->object().SetActive(true);
    // Still closing from the previous switch: open it again, so that its open animation runs and
    // reports its end.
    if (wasActive && !made) window->OnShow();
    window->Refresh(0);
  }
  while (!StartLoadTargetScene) co_await engine::NextFrame();

  EventMgr::CallEvent(EventIDEnum::BeforeScenarioLoad);
  std::shared_ptr<engine::SceneLoad> load = world().LoadSceneAsync(SceneIndex(_scenarioEnum));
  // The window stays until the clock, growing by half the frame time, passes 1.1: the percentage
  // follows the clock, not the load.
  while (!(load->done && time > 1.1f)) {
    if (LoadingWnd* window = loadingWnd.get()) window->Refresh(time);
    time += static_cast<float>(world().clock().deltaTime()) / 2;
    co_await engine::NextFrame();
  }

  EventMgr::CallEvent(EventIDEnum::AfterScenarioLoad);
  switch (_scenarioEnum) {
    case ScenarioEnum::Scene:
      UIMgr::OpenGroup<InGameGroup>();
      UIMgr::CloseGroup<MenuGroup>();
      break;
    case ScenarioEnum::Menu:
      UIMgr::CloseGroup<InGameGroup>();
      UIMgr::OpenGroup<MenuGroup>();
      break;
    case ScenarioEnum::Default: break;
  }
  if (_actionAfterLoadNewScene) _actionAfterLoadNewScene();
  if (LoadingWnd* window = loadingWnd.get()) window->OnHide();
}
