/*
 * Registers scene 0 and the privacy window template, and picks the start page's builder by the
 * setting "start".
 */
#include "content/StartScene.h"

#include <string>

#include "core/ScenarioEnum.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/PlatformMessage.h"
#include "startup/PrivacyWnd.h"

void InstallStartScene(engine::World& world) {
  world.RegisterScene(SceneIndex(ScenarioEnum::Default), std::string(PlatformMessage::SCENE_STARE), BuildStartScene);
  engine::Assets::RegisterTemplate(std::string(PrivacyWnd::kTemplatePath), BuildPrivacyWindow);
}

void BuildStartScene(engine::World& world) {
  // Read at each build, not at registration, so a changed setting applies when the scene is next
  // built.
  const std::string form = engine::Settings::String("start", "official");
  if (form == "startall") {
    BuildStartAllStart(world);
  } else if (form == "advise") {
    BuildAdviseStart(world);
  } else {
    // An unknown name is logged but still gets a page.
    if (form != "official")
      engine::Log::Error("start: unknown start page \"" + form + "\"; the official start page is shown");
    BuildOfficialStart(world);
  }
}
