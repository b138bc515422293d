#include "content/Content.h"

#include "content/DrivingScene.h"
#include "content/EconomyContent.h"
#include "content/MenuScene.h"
#include "content/StartScene.h"
#include "content/UiTemplates.h"
#include "engine/Host.h"

void InstallContent(engine::Host& host) {
  InstallStartScene(host.world);
  RegisterUiTemplates();
  RegisterEconomyTemplates();
  host.world.RegisterScene(1, "Menu", BuildMenuScene);
  host.world.RegisterScene(2, "Game", BuildDrivingScene);
}
