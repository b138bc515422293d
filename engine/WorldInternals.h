#pragma once
// World::Internals: what a World holds besides its clock. Made with the World and gone with it;
// only the World's own files include this header.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/DelayedCalls.h"
#include "engine/Lifecycle.h"
#include "engine/Object.h"
#include "engine/RoutineRunner.h"
#include "engine/World.h"

namespace engine {

struct World::Internals {
  Internals(World& world, FrameClock& clock)
      : routines(clock), delayedCalls(clock), lifecycle(world, routines, delayedCalls) {}

  RoutineRunner routines;
  DelayedCalls delayedCalls;
  Lifecycle lifecycle;

  struct SceneDef {
    int index;
    std::string name;
    SceneBuilder build;
  };
  std::vector<SceneDef> scenes;
  std::vector<SceneDef>::iterator FindScene(int index) {
    return std::find_if(scenes.begin(), scenes.end(), [index](const SceneDef& s) { return s.index == index; });
  }
  std::vector<SceneDef>::iterator FindScene(std::string_view name) {
    return std::find_if(scenes.begin(), scenes.end(), [name](const SceneDef& s) { return s.name == name; });
  }
  std::vector<std::pair<int, std::shared_ptr<SceneLoad>>> pendingLoads;
  int currentScene = -1;

  // Replies come to the same receiver again and again: its lookup holds until the tree changes.
  struct MessageTarget {
    std::string name;
    Ref<Object> object;  // empty when no object had the name
    uint64_t treeVersion = ~uint64_t{0};
  } messageTarget;
};

}  // namespace engine
