#pragma once
// UIMgr: the registry of the game's screens. It keeps one window per exact window class and one
// group per exact group class (a subclass is its own key), filled by the groups as they are
// created, so that any code can open or close a screen by its class: UIMgr::OpenWnd<MenuWnd>().
// Everything is static and lives for the process; the component itself is the persistent
// singleton the scenes carry. Main thread only.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "core/SingletonMono.h"
#include "core/TypeName.h"
#include "engine/Handle.h"
#include "engine/ProcessState.h"
#include "uiframework/UIGroupEntity.h"
#include "uiframework/UIWindowEntity.h"

class UIMgr : public SingletonMono<UIMgr> {
 public:
  // Each returns the registered screen of class T after calling its OnShow or OnHide, or nullptr
  // (with the log "当前不包含 T") when none is registered.
  template <class T>
  static T* OpenWnd() {
    T* window = static_cast<T*>(FindWindow(typeid(T), TypeName<T>()));
    if (window) window->OnShow();
    return window;
  }
  template <class T>
  static T* CloseWnd() {
    T* window = static_cast<T*>(FindWindow(typeid(T), TypeName<T>()));
    if (window) window->OnHide();
    return window;
  }
  template <class T>
  static T* OpenGroup() {
    T* group = static_cast<T*>(FindGroup(typeid(T), TypeName<T>()));
    if (group) group->OnShow();
    return group;
  }
  template <class T>
  static T* CloseGroup() {
    T* group = static_cast<T*>(FindGroup(typeid(T), TypeName<T>()));
    if (group) group->OnHide();
    return group;
  }

  // False, with nothing changed, when a live screen of the same exact class is registered
  // already; otherwise registers it and initialises it (OnInit, once per screen).
  static bool TryRegisterGroupThis(UIGroupEntity* _group);
  static bool TryRegisterWindow(UIWindowEntity* _window);
  // Removes the entry of the window's exact class, whichever window it holds.
  static void UnRegisterWindow(UIWindowEntity* _window);

  static void ResetForTests();

 private:
  static UIWindowEntity* FindWindow(const std::type_info& type, const std::string& name);
  static UIGroupEntity* FindGroup(const std::type_info& type, const std::string& name);

  static inline std::unordered_map<std::type_index, engine::Ref<UIWindowEntity>> windowDict;
  static inline std::unordered_map<std::type_index, engine::Ref<UIGroupEntity>> groupDict;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
