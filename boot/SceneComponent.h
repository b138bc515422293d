#pragma once
// SceneComponent: the boot scene's scene loader, on the "SceneMgr" object, published as
// GameEntry::Scene. It loads a scene by build index or by name behind the official start page's
// advisory page, which covers the screen until the new scene has loaded, and first marks the boot
// objects (`mysdk`) to survive the change. Called by UIComponent::gameIn; lives with the boot
// objects for the life of the app.
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class SceneComponent : public engine::Component {
 public:
  std::string sceneName;
  int sceneID = 1;
  bool IsID = true;  // load by sceneID when true, by sceneName when false

  void LoadSceneAsync(int sceneID);
  void LoadSceneAsync(const std::string& sceneName);
  engine::Routine LoadingScreen();

 private:
  void ShowCoverAndLoad();
};
