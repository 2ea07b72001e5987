#include "core/obstacles/impulse/speed_up_collision_obstacle.h"

#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

namespace math = platform::math;
namespace rx = platform::rx;

rx::Disposable SpeedUpCollisionObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return collisionSubject.AsObservable().Subscribe(std::move(observer));
}

void SpeedUpCollisionObstacle::Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) {
  platform::physics::Rigidbody* body = collisionData.Rigidbody();
  if (body == nullptr) return;
  if (isHide) Score().SetValue(0);
  const math::Vector3 n = (utils::AxisExtension::GetDirection(axis, transform()) * impulse).normalized();
  const math::Vector3 v = body->velocity().normalized();
  if (math::Vector3::Dot(n, v) < 0) return;
  // The contact's record was made before a hidden strip dropped its score: score the hit with
  // the score the strip has now, so that a hidden strip never pays.
  ScoreObstacle::Collision(isHide ? CollisionWrapper(Score().Value(), collisionData) : collisionData,
                           currentCollisionType);
  collisionSubject.OnNext(GetWrapper(collisionData.Collision(), body));
  body->AddForce(n * impulse, platform::physics::ForceMode::Force);
}

}  // namespace game::obstacles
