#pragma once
/// `ConstantSpeedObstacle`: the speed lane, a trigger that holds the ball at one speed along
/// its axis while the ball is inside.

#include "core/obstacles/base/base_collision_obstacle.h"
#include "utils/helpers/axis.h"

namespace game::obstacles {

/// A speed lane. The speed is taken when a ball enters (its speed, at most the strength of
/// gravity), kept while it stays (never below the content's least constant speed) and dropped
/// when any ball leaves.
class ConstantSpeedObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(ConstantSpeedObstacle, BaseCollisionTriggeredObstacle)

 public:
  /// The speed the lane holds (0 while no ball is inside).
  float Speed() const { return speed; }

  utils::Axis axis = utils::Axis::X;
  /// Keep the ball's own line instead of turning it onto the axis.
  bool isCustomDirection = false;

  static void Fields(platform::engine::FieldList<ConstantSpeedObstacle>& f) {
    f("axis", &ConstantSpeedObstacle::axis);
    f("isCustomDirection", &ConstantSpeedObstacle::isCustomDirection);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  float speed = 0;
};

}  // namespace game::obstacles
