#pragma once
// TriggerVolume: a box sensor on its object. Solid bodies pass through it; when a Collider
// begins to overlap it, the physics world calls OnTriggerEnter(other) on every active component
// of this object (once per entry, not while the body stays inside). The volume is placed at the
// object's pose when it activates and leaves the world when it deactivates or is destroyed.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

class btBoxShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;

class TriggerVolume : public Component {
 public:
  TriggerVolume();
  explicit TriggerVolume(Vec3 halfExtents);
  ~TriggerVolume() override;

  Vec3 halfExtents{1, 1, 1};  // set before activation
  bool inWorld() const { return volume_ != nullptr; }

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void Release();

  std::unique_ptr<btBoxShape> shape_;
  std::unique_ptr<btCollisionObject> volume_;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
