/*
 * Switches between the web and Android objects and gives both canvas scalers the same reference
 * resolution. Each reference is tested first, so one left unset is skipped.
 */
#include "startup/PlatformMono.h"

#include "engine/Screen.h"

void PlatformMono::PlatformSet() {
  if (engine::Object* web = WebGLGO.get()) web->SetActive(false);
  if (engine::Object* android = AndroidGO.get()) android->SetActive(true);
}

void PlatformMono::AdjustPanelSize() {
  const engine::Vec2 reference = engine::Screen::ReferenceFor(engine::Screen::width, engine::Screen::height);
  if (engine::CanvasScaler* web = WebCanvasScaler.get()) web->referenceResolution = reference;
  if (engine::CanvasScaler* android = AndroidCanvasScaler.get()) android->referenceResolution = reference;
}
