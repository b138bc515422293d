#include "startup/PlatformMono.h"

#include "engine/Screen.h"

void PlatformMono::PlatformSet() {
  if (engine::Object* web = WebGLGO.get()) web->SetActive(false);
  if (engine::Object* android = AndroidGO.get()) android->SetActive(true);
}

void PlatformMono::AdjustPanelSize() {
  const bool portrait = engine::Screen::width < engine::Screen::height;
  const engine::Vec2 reference = portrait ? engine::Vec2{720, 1280} : engine::Vec2{1280, 720};
  if (engine::CanvasScaler* web = WebCanvasScaler.get()) web->referenceResolution = reference;
  if (engine::CanvasScaler* android = AndroidCanvasScaler.get()) android->referenceResolution = reference;
}
