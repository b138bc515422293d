#pragma once
// LevelMgr: holds the number of the level being played. One driving scene serves every level and
// nothing writes the number, so it reads 0 for the whole run.
#include <cstdint>

#include "core/SingletonClass.h"

class LevelMgr : public SingletonClass<LevelMgr> {
 public:
  static int32_t Level() { return level; }

 private:
  static inline int32_t level = 0;
};
