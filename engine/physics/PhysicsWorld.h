#pragma once
// PhysicsWorld: rigid bodies, the raycast vehicle and trigger volumes on Bullet. Stepped by the
// Host at a fixed rate in game time, inside the frame. Owned by the Host.
#include <memory>

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static constexpr double kFixedStep = 1.0 / 60.0;
  // Runs as many fixed steps as the game time of this frame covers, then reports trigger entries.
  void Step(double gameDelta);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
