#pragma once
/// `CloneObstacle`: a table object whose hits the level reports as clone hits. Filled in later with the ball factory and its small obstacles; for now a contact obstacle that does
/// nothing of its own, so the level can find it and listen to its streams.

#include "core/obstacles/base_collision_obstacle.h"

namespace game::obstacles {

/// A table object whose hits the level reports as clone hits.
class CloneObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(CloneObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    (void)collisionData;
    (void)currentCollisionType;
  }
};

}  // namespace game::obstacles
