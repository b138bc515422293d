#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerVolume.h"

namespace engine {
namespace {

// Collision groups. Wheel rays are cast with Bullet's default group, which no trigger accepts,
// so a wheel never stands on a trigger volume; triggers only see the moving bodies.
constexpr int kBodyGroup = 64;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;

enum Kind : int { kNone = 0, kCollider = 1, kTrigger = 2 };

// Whole steps are counted with a little slack, so that frames of exactly one step never leave a
// rounding remainder that would skip a step and run two in the next frame.
constexpr double kStepSlack = 1e-9;

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, every one
// written when the world is made (about 4 MB). A level has a few dozen bodies: pools of 256 are
// ample, and should more be needed Bullet allocates the rest one by one.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

  struct Entry {
    btCollisionObject* object;
    Component* owner;  // valid while registered: components unregister before they go
    uint32_t seq;
    bool dynamic;
  };
  std::vector<Entry> entries;  // in registration order (seq ascending)
  uint32_t nextSeq = 1;

  struct Entered {
    Ref<TriggerVolume> trigger;
    Ref<Collider> other;
  };
  std::vector<uint64_t> overlaps, previousOverlaps;  // sorted (trigger seq, collider seq) pairs
  std::vector<Entered> entered;
  std::vector<Ref<Component>> receivers;

  double accumulator = 0;
  uint64_t steps = 0;

  Impl() {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    entries.reserve(64);
    overlaps.reserve(64);
    previousOverlaps.reserve(64);
    entered.reserve(16);
    receivers.reserve(16);
  }

  const Entry* Find(uint32_t seq) const {
    auto it =
        std::lower_bound(entries.begin(), entries.end(), seq, [](const Entry& e, uint32_t s) { return e.seq < s; });
    return it != entries.end() && it->seq == seq ? &*it : nullptr;
  }

  void Register(btCollisionObject& object, Component& owner, Kind kind, bool dynamic) {
    // Bullet starts its user indices at -1; ours mark a registered object.
    assert(object.getUserIndex2() != kCollider && object.getUserIndex2() != kTrigger &&
           "a Bullet object is registered twice");
    object.setUserIndex(static_cast<int>(nextSeq));
    object.setUserIndex2(kind);
    entries.push_back({&object, &owner, nextSeq++, dynamic});
  }

  void OneStep();
  void WriteBackPoses();
  void CollectOverlaps();
  void ReportEntries();
};

void PhysicsWorld::Impl::OneStep() {
  // A scene without bodies (the menus) has nothing to simulate: Bullet is not stepped at all.
  if (entries.empty()) {
    ++steps;
    overlaps.clear();
    previousOverlaps.clear();
    return;
  }
  dynamics.stepSimulation(static_cast<btScalar>(kFixedStep), 0, static_cast<btScalar>(kFixedStep));
  ++steps;
  WriteBackPoses();
  CollectOverlaps();
  ReportEntries();
}

void PhysicsWorld::Impl::WriteBackPoses() {
  for (auto& e : entries)
    if (e.dynamic) SetWorldPose(e.owner->object(), FromBt(e.object->getWorldTransform()));
}

void PhysicsWorld::Impl::CollectOverlaps() {
  overlaps.clear();
  int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->getUserIndex2() == kCollider && b->getUserIndex2() == kTrigger) std::swap(a, b);
    if (a->getUserIndex2() != kTrigger || b->getUserIndex2() != kCollider) continue;
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
    if (touching) overlaps.push_back(uint64_t(uint32_t(a->getUserIndex())) << 32 | uint32_t(b->getUserIndex()));
  }
  std::sort(overlaps.begin(), overlaps.end());
  overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());

  entered.clear();
  auto prev = previousOverlaps.begin();
  for (uint64_t key : overlaps) {
    while (prev != previousOverlaps.end() && *prev < key) ++prev;
    if (prev != previousOverlaps.end() && *prev == key) continue;
    const Entry* trigger = Find(uint32_t(key >> 32));
    const Entry* other = Find(uint32_t(key));
    if (trigger && other)
      entered.push_back({static_cast<TriggerVolume*>(trigger->owner), static_cast<Collider*>(other->owner)});
  }
  overlaps.swap(previousOverlaps);
}

void PhysicsWorld::Impl::ReportEntries() {
  // The hooks may deactivate or destroy anything, including this trigger or the other body:
  // every step re-reads the weak references.
  for (auto& e : entered) {
    TriggerVolume* trigger = e.trigger.get();
    if (!trigger || !trigger->isActiveAndEnabled() || trigger->object().IsDestroying()) continue;
    receivers.clear();
    for (auto& c : trigger->object().components()) receivers.emplace_back(c.get());
    for (auto& ref : receivers) {
      Component* c = ref.get();
      Collider* other = e.other.get();
      if (!other || other->object().IsDestroying()) break;  // destroyed by an earlier hook
      if (!c || !c->isActiveAndEnabled()) continue;
      try {
        c->OnTriggerEnter(*other);
      } catch (const std::exception& ex) {
        Log::Error("OnTriggerEnter of " + c->object().name() + " failed: " + ex.what());
      }
    }
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components unregister themselves; anything still here belongs to a component that outlived
  // its world, which the Host's member order rules out.
  assert(impl_->entries.empty() && "physics objects outlived their components");
}

void PhysicsWorld::Step(double gameDelta) {
  if (gameDelta > 0) impl_->accumulator += gameDelta;
  int steps = 0;
  while (impl_->accumulator + kStepSlack >= kFixedStep) {
    impl_->accumulator -= kFixedStep;
    if (impl_->accumulator < 0) impl_->accumulator = 0;
    impl_->OneStep();
    if (++steps == kMaxStepsPerFrame) {
      impl_->accumulator = 0;
      break;
    }
  }
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics.getGravity()); }

std::optional<PhysicsWorld::RayHit> PhysicsWorld::CastRayAtStatic(Vec3 from, Vec3 to) const {
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback closest(a, b);
  closest.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
  closest.m_collisionFilterMask = kStaticGroup;
  impl_->dynamics.rayTest(a, b, closest);
  if (!closest.hasHit()) return std::nullopt;
  return RayHit{FromBt(closest.m_hitPointWorld), FromBt(closest.m_hitNormalWorld)};
}

void PhysicsWorld::FindNear(Vec3 min, Vec3 max, std::vector<Component*>& out) const {
  out.clear();
  struct Near : btBroadphaseAabbCallback {
    Near(const Impl& impl, std::vector<Component*>& out) : impl(impl), out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const int kind = object->getUserIndex2();
      if (kind == kCollider || kind == kTrigger)
        if (const Impl::Entry* e = impl.Find(static_cast<uint32_t>(object->getUserIndex()))) out.push_back(e->owner);
      return true;
    }
    const Impl& impl;
    std::vector<Component*>& out;
  } near(*impl_, out);
  impl_->broadphase.aabbTest(ToBt(min), ToBt(max), near);
}

void PhysicsWorld::AddBody(Collider& owner, btRigidBody& body) {
  bool dynamic = body.getInvMass() > 0;
  impl_->Register(body, owner, kCollider, dynamic);
  if (dynamic)
    impl_->dynamics.addRigidBody(&body, kBodyGroup, kAll);
  else
    impl_->dynamics.addRigidBody(&body, kStaticGroup, kAll ^ kStaticGroup);
}

void PhysicsWorld::AddTrigger(TriggerVolume& owner, btCollisionObject& volume) {
  volume.setCollisionFlags(volume.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_STATIC_OBJECT);
  impl_->Register(volume, owner, kTrigger, false);
  impl_->dynamics.addCollisionObject(&volume, kTriggerGroup, kBodyGroup);
}

void PhysicsWorld::AddAction(btActionInterface& action) { impl_->dynamics.addAction(&action); }

void PhysicsWorld::RemoveAction(btActionInterface& action) { impl_->dynamics.removeAction(&action); }

void PhysicsWorld::Remove(btCollisionObject& object) {
  auto& entries = impl_->entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Impl::Entry& e) { return e.object == &object; });
  if (it == entries.end()) return;
  entries.erase(it);
  if (auto* body = btRigidBody::upcast(&object))
    impl_->dynamics.removeRigidBody(body);
  else
    impl_->dynamics.removeCollisionObject(&object);
  object.setUserIndex2(kNone);
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() { return impl_->dynamics; }

}  // namespace engine
