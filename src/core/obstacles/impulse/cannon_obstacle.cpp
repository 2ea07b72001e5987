/*
 * Takes a ball through one coroutine per shot: hold and shrink it, announce the shot, wait, then
 * release and push it. The direction announced is the very one fired. Cannon or ball may be
 * destroyed during either wait, so `Shoot` looks both up again afterwards, and gives the ball back
 * if only the cannon has gone. `lastEnter` links the end of a shot to the next contact, which
 * `Collision` refuses during the lock.
 */
#include "core/obstacles/impulse/cannon_obstacle.h"

#include "core/table/ball_interface.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/waits.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace rx = platform::rx;
namespace tasks = platform::tasks;
namespace tween = platform::tween;

namespace {

/// Lets a swallowed ball go: released, full size again.
void Release(const engine::Ref<IBall>& ballRef, const math::Vector3& scale) {
  IBall* ball = ballRef.get();
  if (ball == nullptr) return;
  // Tweens end first; a shrink still running would overwrite the scale restored below.
  tween::Kill(ball->AsBehaviour().transform());
  ball->Freeze(false);
  ball->AsBehaviour().transform().SetLocalScale(scale);
}

}  // namespace

rx::Disposable CannonObstacle::Subscribe(std::shared_ptr<rx::IObserver<StartImpulse>> observer) {
  return startImpulse.AsObservable().Subscribe(std::move(observer));
}

math::Vector3 CannonObstacle::GetDirection(float angle) const {
  // Euler angles are added component by component: a cannon turned 30 degrees about z with an
  // angle of 60 gives 90, so up becomes (-1, 0, 0) before `impulse` scales it.
  const math::Vector3 euler = math::Quaternion::AngleAxis(angle, math::Vector3::forward()).eulerAngles() +
                              transform().eulerAngles();
  return math::Quaternion::Euler(euler) * math::Vector3::up() * impulse;
}

math::Vector3 CannonObstacle::GetRandomDirection() const {
  const math::Vector3 from = GetStartDirection();
  const math::Vector3 to = GetEndDirection();
  // Each component gets its own random draw, so the result lies in the box between the two shots,
  // not on the arc, and its length may differ from `impulse`. Between (-3, 4, 0) and (3, 4, 0),
  // for example, (0, 4, 0) is possible.
  auto between = [](float a, float b) { return math::Mathf::Lerp(a, b, math::Random::value()); };
  const float x = between(from.x, to.x);
  const float y = between(from.y, to.y);
  const float z = between(from.z, to.z);
  return {x, y, z};
}

void CannonObstacle::Start() { lastEnter = engine::Time::realtimeSinceStartup(); }

void CannonObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (engine::Time::realtimeSinceStartup() - lastEnter < lockDuration) return;
  platform::physics::Rigidbody* body = collisionData.Rigidbody();
  if (body == nullptr) return;
  auto* ball = body->GetComponent<IBall>();
  if (ball == nullptr) return;
  Shoot(engine::Ref<IBall>(ball)).Forget();
}

tasks::Task<> CannonObstacle::Shoot(engine::Ref<IBall> ballRef) {
  const tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  // `this` may dangle after a wait, so the code below the first `co_await` reaches the cannon
  // through this reference.
  const engine::Ref<CannonObstacle> self(this);
  IBall* ball = ballRef.get();
  // Read before the shrink starts, as this is the size `Release` restores.
  const math::Vector3 scale = ball->AsBehaviour().transform().localScale();
  ball->Freeze(true);
  tween::DOMove(ball->AsBehaviour().transform(), transform().position(), enterDuration).SetLink(ball->AsBehaviour().gameObject());
  const tween::Tween shrink = tween::DOScale(ball->AsBehaviour().transform(), 0.0f, enterDuration).SetLink(ball->AsBehaviour().gameObject());
  co_await shrink.AwaitCompletion();

  CannonObstacle* me = self.get();
  if (me == nullptr) {
    // The cannon went while the ball was on its way in: give the ball back to the table.
    Release(ballRef, scale);
    co_return;
  }
  if (!ballRef.alive()) co_return;
  const math::Vector3 direction = me->GetRandomDirection();
  me->startImpulse.OnNext(StartImpulse(me->exitDelay, direction));

  try {
    tasks::Task<> waiting = tasks::Delay(me->exitDelay, tasks::TimeKind::Scaled, token);
    co_await waiting;
  } catch (const tasks::OperationCanceledError&) {
    // Destroying the cannon cancels the delay; without this branch the ball would stay frozen and
    // shrunk.
    Release(ballRef, scale);
    co_return;
  }
  me = self.get();
  if (me == nullptr) {
    Release(ballRef, scale);
    co_return;
  }
  IBall* shot = ballRef.get();
  if (shot == nullptr) co_return;
  // The ball must be unfrozen before the push. Normalising then makes the strength depend on
  // `impulse` alone: a drawn (0, 4, 0) with impulse 5 pushes with (0, 5, 0).
  Release(ballRef, scale);
  if (platform::physics::Rigidbody* body = shot->Rigidbody())
    body->AddForce(direction.normalized() * me->impulse, me->forceMode);
  // The lock counts from the shot, so the departing ball is not swallowed again at once.
  me->lastEnter = engine::Time::realtimeSinceStartup();
}

void DrawCannonDirection::OnEnable() { cannon_ = GetComponent<CannonObstacle>(); }

}  // namespace game::obstacles
