#pragma once
/// `ScoreMultiplierObstacle`: a score gate that changes the ball's score by its value. Filled in later with the score-target variants; for now a contact obstacle that does
/// nothing of its own, so the level can find it and listen to its streams.

#include "core/obstacles/base_collision_obstacle.h"

namespace game::obstacles {

/// A score gate that changes the ball's score by its value.
class ScoreMultiplierObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(ScoreMultiplierObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    (void)collisionData;
    (void)currentCollisionType;
  }
};

}  // namespace game::obstacles
