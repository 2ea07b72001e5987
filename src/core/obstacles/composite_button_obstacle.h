#pragma once
/// `CompositeButtonObstacle`: a group of buttons that completes when every button is pressed. Filled in later with the buttons; for now a contact obstacle that does
/// nothing of its own, so the level can find it and listen to its streams.

#include "core/obstacles/base_collision_obstacle.h"

namespace game::obstacles {

/// A group of buttons that completes when every button is pressed.
class CompositeButtonObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(CompositeButtonObstacle, BaseCollisionTriggeredObstacle)

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    (void)collisionData;
    (void)currentCollisionType;
  }
};

}  // namespace game::obstacles
