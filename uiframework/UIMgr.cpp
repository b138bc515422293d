#include "uiframework/UIMgr.h"

#include "engine/Log.h"

namespace {
// Registers under the exact class unless a live screen holds it. An entry whose screen was
// destroyed is free again: otherwise a group (or window) class could never come back once its
// screen was gone, and a new copy would remove itself.
template <class Map, class Screen>
bool Register(Map& map, Screen* screen) {
  auto [it, added] = map.try_emplace(std::type_index(typeid(*screen)), screen);
  if (added) return true;
  if (it->second) return false;
  it->second = screen;
  return true;
}

template <class Map>
auto* Lookup(const Map& map, const std::type_info& type, const std::string& name) {
  auto it = map.find(std::type_index(type));
  auto* found = it == map.end() ? nullptr : it->second.get();
  if (!found) engine::Log::Info("当前不包含 " + name);
  return found;
}
}  // namespace

bool UIMgr::TryRegisterGroupThis(UIGroupEntity* _group) {
  if (!Register(groupDict, _group)) return false;
  _group->OnInit();
  return true;
}

bool UIMgr::TryRegisterWindow(UIWindowEntity* _window) {
  if (!Register(windowDict, _window)) return false;
  _window->Initialise();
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
