#pragma once
// ActionMonoLife: runs callbacks set in the scene at the moments of its component's life:
// creation, each activation, the first frame, each deactivation and destruction. A list may be
// empty, and so may an entry (it is skipped). A scene component.
#include <functional>
#include <vector>

#include "engine/Component.h"

class ActionMonoLife : public engine::Component {
 public:
  using Actions = std::vector<std::function<void()>>;

  Actions AwakeAction;
  Actions OnEnableAction;
  Actions StartAction;
  Actions OnDisableAction;
  Actions OnDestroyAction;

 protected:
  void OnCreate() override { Run(AwakeAction); }
  void OnActivate() override { Run(OnEnableAction); }
  void OnFirstFrame() override { Run(StartAction); }
  void OnDeactivate() override { Run(OnDisableAction); }
  void OnDestroy() override { Run(OnDestroyAction); }

 private:
  // Over a copy: a callback may change the lists.
  static void Run(const Actions& actions) {
    if (actions.empty()) return;
    const Actions snapshot = actions;
    for (const auto& action : snapshot)
      if (action) action();
  }
};
