#pragma once
// Internal to platform/physics: the Bullet subclasses and helpers the world_*.cpp files share.

#include "platform/physics/world_state.h"

namespace platform::physics {

/// Our mark on contact points Bullet made ahead of a fast body's motion (continuous collision).
constexpr int kPredictiveContactFlag = 1 << 12;
/// Solid contacts within this distance count as touching (triggers need an overlap).
constexpr float kContactOffset = 0.01f;

/// Bullet's world, with the materials of contacts made ahead of fast bodies set like any other
/// (Bullet gives them no bounce at all, which kills the bounce of fast balls off walls).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(WorldState& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration);

 protected:
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  WorldState& owner_;
};

/// Decides which Bullet objects may touch: the layer matrix, plus the world's own rules.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const WorldState& owner) : owner_(owner) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  const WorldState& owner_;
};

/// Sets a contact point's friction and bounce from the two colliders' materials.
void ApplyContactMaterial(btManifoldPoint& point, const Collider& a, const Collider& b, const btCollisionObject& objectA,
                          const btCollisionObject& objectB);

}  // namespace platform::physics
