#pragma once
// HUDMgr: shows prompt dialogs. It takes the dialog template "UI/Wnd/HUDWnd" from the asset
// registry, makes the persistent dialog parent from "UI/Wnd/HUDParent" on first use, and keeps every dialog it has
// made: by title (a request whose title is on screen replaces that dialog's content) and in a queue whose front, once
// closed, is recycled for a request of any title. Dialogs are only ever deactivated. Static, for the process; main
// thread only.
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/Assets.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"
#include "uiframework/HUDMessage.h"
#include "uiframework/HUDWnd.h"

class HUDMgr {
 public:
  // The dialog now showing the request, or nullptr when a template is missing.
  static HUDWnd* ShowHUD(const HUDMessage& _hudMessage);

  // Forgets the template, the parent and every dialog (tests start over).
  static void ResetForTests();

 private:
  static inline const engine::Template* hudWndTemplate = nullptr;
  static inline engine::Ref<engine::Object> hudParent;
  static inline std::deque<engine::Ref<HUDWnd>> promptQueue;
  static inline std::unordered_map<std::string, engine::Ref<HUDWnd>> PromptWndDict;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
