#pragma once
/// The bumper and the reflector: obstacles that kick the ball with an instant impulse, and
/// their base `BaseImpulseCollisionObstacle`, which holds the kick's strength.

#include "core/obstacles/base/base_collision_obstacle.h"
#include "platform/math/vector.h"
#include "utils/helpers/axis.h"

namespace game::obstacles {

/// An obstacle that pushes the ball with an impulse of strength `impulse`.
class BaseImpulseCollisionObstacle : public BaseCollisionTriggeredObstacle {
  TR_COMPONENT(BaseImpulseCollisionObstacle, BaseCollisionTriggeredObstacle)

 public:
  float impulse = 0;

  static void Fields(platform::engine::FieldList<BaseImpulseCollisionObstacle>& f) {
    f("impulse", &BaseImpulseCollisionObstacle::impulse);
  }
};

/// The bumper: kicks the ball along its up vector turned by `angle` degrees about `axis`.
class DirectionCollisionObstacle : public BaseImpulseCollisionObstacle {
  TR_COMPONENT(DirectionCollisionObstacle, BaseImpulseCollisionObstacle)

 public:
  /// The kick: the up vector turned by `angle` about the axis vector, times `impulse`.
  platform::math::Vector3 GetDirection() const;

  utils::Axis axis = utils::Axis::Z;
  float angle = 0;

  static void Fields(platform::engine::FieldList<DirectionCollisionObstacle>& f) {
    f("axis", &DirectionCollisionObstacle::axis);
    f("angle", &DirectionCollisionObstacle::angle);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
};

/// The reflector: stops the ball and sends it off at one of two fixed angles either side of its
/// up vector (turned about the world vertical), chosen by the side of the ball the contact is
/// on. The ball leaves at a speed set by `impulse` alone.
class FixAnglesReflectObstacle : public BaseImpulseCollisionObstacle {
  TR_COMPONENT(FixAnglesReflectObstacle, BaseImpulseCollisionObstacle)

 public:
  /// The two directions: the up vector turned by -`angle` (first) and +`angle` (second).
  platform::math::Vector3 DirectionA() const;
  platform::math::Vector3 DirectionB() const;
  /// The direction for a contact at `contactPoint` with a ball at `ballPosition` (world space).
  platform::math::Vector3 ChooseDirection(const platform::math::Vector3& contactPoint,
                                          const platform::math::Vector3& ballPosition) const;

  float angle = 0;

  static void Fields(platform::engine::FieldList<FixAnglesReflectObstacle>& f) {
    f("angle", &FixAnglesReflectObstacle::angle);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// A trigger contact has no contact point: the reflector's own centre stands in for it, so the
  /// side of the reflector the ball is on decides.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;
};

}  // namespace game::obstacles
