#pragma once
// SingletonClass<T>: one shared plain object of T, made with T's public parameterless constructor
// on the first read of Instance() and kept until the next host is made (ProcessState). Each T has
// its own instance. Main thread only, like the rest of the game: nothing here is locked.
#include <memory>

#include "engine/ProcessState.h"

template <class T>
class SingletonClass {
 public:
  static T* Instance() {
    (void)resetRegistered_;  // the reset is registered by the first read
    if (instance) return instance.get();
    instance = std::make_unique<T>();
    return instance.get();
  }

  // Drops the instance so that the next read makes a new one.
  static void ResetForTests() { instance.reset(); }

 private:
  static inline std::unique_ptr<T> instance;
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
