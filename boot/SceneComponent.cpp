/*
 * Runs a scene change behind a cover: either LoadSceneAsync overload records its target in the
 * fields, and the routine they share reads it there, marks the boot objects persistent before the
 * load begins, and checks each frame until it is done.
 */
#include "boot/SceneComponent.h"

#include <memory>

#include "boot/GameEntry.h"
#include "boot/UIComponent.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

engine::Object* LoadingCover() {
  UIComponent* page = GameEntry::UI.get();
  return page ? page->pag_Advise.get() : nullptr;
}

}  // namespace

void SceneComponent::LoadSceneAsync(int id) {
  IsID = true;
  sceneID = id;
  ShowCoverAndLoad();
}

void SceneComponent::LoadSceneAsync(const std::string& name) {
  IsID = false;
  sceneName = name;
  ShowCoverAndLoad();
}

void SceneComponent::ShowCoverAndLoad() {
  if (engine::Object* cover = LoadingCover()) cover->SetActive(true);
  StartRoutine(LoadingScreen());
}

engine::Routine SceneComponent::LoadingScreen() {
  UIComponent* page = GameEntry::UI.get();
  if (engine::Object* keep = page ? page->mysdk.get() : nullptr)
    world().MarkPersistent(keep);
  else
    engine::Log::Warning("SceneComponent: GameEntry.UI.mysdk is not set; the boot objects go with the scene");
  std::shared_ptr<engine::SceneLoad> load = IsID ? world().LoadSceneAsync(sceneID) : world().LoadSceneAsync(sceneName);
  while (!load->done) co_await engine::NextFrame();
  // Looked up again after the waits, since the page may have gone with the old scene if it was not
  // kept.
  if (engine::Object* cover = LoadingCover()) cover->SetActive(false);
}
