/*
 * Turns a contact into an instant push on the ball's body. The bumper adds its kick to the motion
 * the ball already has, while the reflector clears that motion first. Neither looks at the
 * collision type, and contacts without a body do nothing.
 */
#include "core/obstacles/impulse/impulse_obstacles.h"

#include <algorithm>

#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

namespace math = platform::math;
namespace physics = platform::physics;

math::Vector3 DirectionCollisionObstacle::GetDirection() const {
  const math::Vector3 around = utils::AxisExtension::GetDirection(axis, transform());
  // The rotation applies before the scaling: up (0, 1, 0), turned 90 degrees about (0, 0, 1) with
  // impulse 4, gives (-4, 0, 0).
  return math::Quaternion::AngleAxis(angle, around) * transform().up() * impulse;
}

void DirectionCollisionObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (physics::Rigidbody* body = collisionData.Rigidbody()) body->AddForce(GetDirection(), physics::ForceMode::Impulse);
}

math::Vector3 FixAnglesReflectObstacle::DirectionA() const {
  return math::Quaternion::AngleAxis(-angle, math::Vector3::up()) * transform().up();
}

math::Vector3 FixAnglesReflectObstacle::DirectionB() const {
  // For an up vector of (0, 0, 1) and an angle of 30, this gives about (0.5, 0, 0.87), and
  // `DirectionA` its mirror image (-0.5, 0, 0.87).
  return math::Quaternion::AngleAxis(angle, math::Vector3::up()) * transform().up();
}

math::Vector3 FixAnglesReflectObstacle::ChooseDirection(const math::Vector3& contactPoint,
                                                        const math::Vector3& ballPosition) const {
  const math::Vector3 localContact = transform().InverseTransformPoint(contactPoint);
  const math::Vector3 localBall = transform().InverseTransformPoint(ballPosition);
  // The comparison is made in the reflector's own space, so it turns with the object. Contact x
  // 0.2 and ball x -0.1 differ by 0.3, which picks `DirectionA`; equal values pick `DirectionB`.
  return localContact.x - localBall.x > 0 ? DirectionA() : DirectionB();
}

void FixAnglesReflectObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  physics::Rigidbody* body = collisionData.Rigidbody();
  if (body == nullptr) return;
  const math::Vector3 contactPoint =
      collisionData.CollisionPoints().empty() ? transform().position() : collisionData.CollisionPoints().front().Point;
  const math::Vector3 direction = ChooseDirection(contactPoint, body->transform().position());
  // Without this reset the incoming velocity would add to the push and bend the fixed angle.
  body->SetVelocity(math::Vector3::zero());
  // A negative impulse counts as 0: the ball is stopped and not sent off.
  body->AddForce(direction * std::max(impulse, 0.0f), physics::ForceMode::Impulse);
}

}  // namespace game::obstacles
