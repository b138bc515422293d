#pragma once
// SingletonSO<T>: one shared configuration asset of type T, taken from the assets the host holds
// under the folder "Data", or made empty in memory when there is none. An asset the host drops
// reads as gone, and the next read of Instance() looks again; an instance made in memory lives for
// the run. Main thread only, like the rest of the game: nothing here is locked.
#include <memory>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

template <class T>
class SingletonSO : public engine::ConfigAsset {
 public:
  static std::shared_ptr<T> Instance() {
    (void)resetRegistered_;  // the reset is registered by the first read
    if (auto existing = instance.lock()) return existing;
    auto found = engine::Assets::LoadAll<T>("Data");
    if (!found.empty()) {
      engine::Log::Info("找到的第一个");
      instance = found.front();
      return found.front();
    }
    engine::Log::Error("临时创建的单例");
    created = std::make_shared<T>();
    instance = created;
    return created;
  }

  static void ResetForTests() {
    instance.reset();
    created.reset();
  }

 private:
  static inline std::weak_ptr<T> instance;   // the asset in use; held by the host or by `created`
  static inline std::shared_ptr<T> created;  // the empty instance made when "Data" had none
  static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
};
