#include "uiframework/HUDMgr.h"

#include "engine/Host.h"
#include "engine/Log.h"

HUDWnd* HUDMgr::ShowHUD(const HUDMessage& _hudMessage) {
  engine::World& world = engine::host().world;
  // Looked up on every request: the registry keeps templates for the process, and a pointer kept
  // here would outlive a template that was unregistered.
  hudWndTemplate = engine::Assets::LoadTemplate("UI/Wnd/HUDWnd");
  if (!hudWndTemplate) {
    engine::Log::Error("没有获取到 HUD 预制体");
    return nullptr;
  }
  if (!hudParent) {
    const engine::Template* parentTemplate = engine::Assets::LoadTemplate("UI/Wnd/HUDParent");
    if (!parentTemplate) {
      engine::Log::Error("没有获取到 HUD Parent");
      return nullptr;
    }
    hudParent = world.Instantiate(*parentTemplate);
    world.MarkPersistent(hudParent.get());
  }
  engine::Object* parent = hudParent.get();
  if (!parent) {
    engine::Log::Error("没有获取到 HUD Parent");
    return nullptr;
  }

  // Dialogs are never destroyed while the game runs; one gone with its host cannot be recycled.
  while (!promptQueue.empty() && !promptQueue.front()) promptQueue.pop_front();
  if (!promptQueue.empty()) {
    HUDWnd* front = promptQueue.front().get();
    if (!front->object().activeSelf()) {
      promptQueue.pop_front();
      front->ShowWnd(_hudMessage);
      return front;
    }
  }
  auto byTitle = PromptWndDict.find(_hudMessage.Title);
  if (byTitle != PromptWndDict.end())
    if (HUDWnd* window = byTitle->second.get()) {
      window->ShowWnd(_hudMessage);
      return window;
    }

  engine::Object* copy = world.Instantiate(*hudWndTemplate, parent);
  HUDWnd* window = copy ? copy->GetComponent<HUDWnd>() : nullptr;
  if (!window) {
    // A template whose root has no dialog cannot show anything.
    engine::Log::Error("没有获取到 HUD 预制体");
    if (copy) world.Destroy(copy);
    return nullptr;
  }
  window->ShowWnd(_hudMessage);
  PromptWndDict.insert_or_assign(_hudMessage.Title, window);
  promptQueue.emplace_back(window);
  return window;
}

void HUDMgr::ResetForTests() {
  hudWndTemplate = nullptr;
  hudParent = nullptr;
  promptQueue.clear();
  PromptWndDict.clear();
}
