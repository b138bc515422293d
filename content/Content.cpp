#include "content/Content.h"

#include "content/DrivingScene.h"
#include "content/EconomyContent.h"
#include "content/MenuScene.h"
#include "content/StartScene.h"
#include "content/UiTemplates.h"
#include "core/ScenarioEnum.h"
#include "engine/Host.h"
#include "uiframework/Toast.h"

void InstallContent(engine::Host& host) {
  InstallStartScene(host.world);
  RegisterUiTemplates();
  RegisterEconomyTemplates();
  host.world.RegisterScene(SceneIndex(ScenarioEnum::Menu), "Menu", BuildMenuScene);
  host.world.RegisterScene(SceneIndex(ScenarioEnum::Scene), "Game", BuildDrivingScene);
  // Told once when the store stops reaching its file (a full disk, a lock held by another
  // program): the player learns that what is won now may not be kept.
  host.prefs->onCannotSave = [] { Toast::showToast(kCannotSaveToast, ToastLength::LENGTH_LONG); };
}
