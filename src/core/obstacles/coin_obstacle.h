#pragma once
/// `CoinObstacle`: a coin placed on the table. Filled in later with the level's coins; for now a contact obstacle that does
/// nothing of its own, so the level can find it and listen to its streams.

#include "core/obstacles/base_collision_obstacle.h"

namespace game::obstacles {

/// A coin placed on the table.
class CoinObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(CoinObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    (void)collisionData;
    (void)currentCollisionType;
  }
};

}  // namespace game::obstacles
