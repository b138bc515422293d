/*
 * Keeps one window and one group per concrete type, keyed by the object's runtime type. The first
 * to register is stored and then initialised; while its entry stands, another of the same type
 * gets false and no OnInit.
 */
#include "ui/framework/UIMgr.h"

#include "engine/Log.h"

namespace {
template <class Map>
auto* Lookup(const Map& map, const std::type_info& type, const std::string& name) {
  auto it = map.find(std::type_index(type));
  // A type never registered and an entry whose object is gone both give nullptr and the same log
  // line.
  auto* found = it == map.end() ? nullptr : it->second.get();
  if (!found) engine::Log::Info("当前不包含 " + name);
  return found;
}
}  // namespace

bool UIMgr::TryRegisterGroupThis(UIGroupEntity* _group) {
  if (!groupDict.try_emplace(std::type_index(typeid(*_group)), _group).second) return false;
  _group->OnInit();
  return true;
}

bool UIMgr::TryRegisterWindow(UIWindowEntity* _window) {
  if (!windowDict.try_emplace(std::type_index(typeid(*_window)), _window).second) return false;
  _window->OnInit();
  return true;
}

void UIMgr::UnRegisterWindow(UIWindowEntity* _window) { windowDict.erase(std::type_index(typeid(*_window))); }

UIWindowEntity* UIMgr::FindWindow(const std::type_info& type, const std::string& name) {
  return Lookup(windowDict, type, name);
}

UIGroupEntity* UIMgr::FindGroup(const std::type_info& type, const std::string& name) {
  return Lookup(groupDict, type, name);
}

void UIMgr::ResetForTests() {
  windowDict.clear();
  groupDict.clear();
}
