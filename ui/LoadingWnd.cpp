/*
 * Shows the switch's progress and reports the ends of the window's animations as flags on
 * ScenarioMgr. The switch routine waits frame by frame for the flag from OnOpenFinish before it
 * loads the scene.
 */
#include "ui/LoadingWnd.h"

#include <cstdio>

#include "engine/Trace.h"
#include "ui/ScenarioMgr.h"

void LoadingWnd::Refresh(float progress) {
  engine::Text* label = progressBar.get();
  if (progress > 1.0f || !label) return;
  // Truncated, so 0.975 shows 97%, while 0.98 already shows 100%.
  const int percent = progress >= 0.98f ? 100 : static_cast<int>(progress * 100);
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d%%", percent);
  label->SetText(std::string_view(text, static_cast<size_t>(length)));
}

void LoadingWnd::OnShow() {
  engine::Trace::LoadingWindow(true);
  SetVisible(true);
  OnOpenAnimation();
}

void LoadingWnd::OnOpenFinish() {
  UIWindowEntity::OnOpenFinish();
  ScenarioMgr::Instance()->StartLoadTargetScene = true;
}

void LoadingWnd::OnHideFinish() {
  UIWindowEntity::OnHideFinish();
  engine::Trace::LoadingWindow(false);
  ScenarioMgr::Instance()->StartUnLoadLoadingScene = true;
}

void LoadingWnd::OnFirstFrame() {
  if (engine::Text* label = progressBar.get()) label->SetText("0%");
}
