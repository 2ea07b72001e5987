/*
 * Runs a coin from its set-up to its pick-up. `Awake` finds the pick-up sphere and applies the
 * size chosen in the fields. An accepted contact starts `Take`, which reports 0, flies the coin to
 * the body and then reports its value. `isMove` guards this path, so further contacts during the
 * flight start no second payment.
 */
#include "core/obstacles/coins/coin_obstacle.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/tasks/cancellation.h"
#include "utils/helpers/transform_extensions.h"

namespace game::obstacles {

namespace rx = platform::rx;

void CoinObstacle::Awake() {
  ScoreObstacle::Awake();
  collider_ = GetComponent<platform::physics::SphereCollider>();
  if (!collider_) collider_ = GetComponentInChildren<platform::physics::SphereCollider>(true);
  // `isBig` may come from the fields without passing through `SetIsBig`, so value and models are
  // matched here.
  Refresh();
}

void CoinObstacle::SetIsBig(bool value) {
  isBig = value;
  Refresh();
}

void CoinObstacle::Refresh() {
  Score().SetValue(isBig ? BIG_SCORE : SMALL_SCORE);
  if (platform::engine::SceneObject* small = smallCoin.get()) small->SetActive(!isBig);
  if (platform::engine::SceneObject* big = bigCoin.get()) big->SetActive(isBig);
}

void CoinObstacle::Init(float radiusCoefficient) {
  if (!std::isfinite(radiusCoefficient) || radiusCoefficient < 0) {
    platform::core::Log::Error("CoinObstacle '" + gameObject().name() + "': the radius factor " +
                               std::to_string(radiusCoefficient) + " is not usable; the radius is kept.");
    return;
  }
  // Multiplies the current radius, so calls add up: 0.5 with factor 2 becomes 1, and 2 after a
  // second call. A factor of 0 is accepted.
  if (platform::physics::SphereCollider* sphere = collider_.get()) sphere->SetRadius(sphere->radius() * radiusCoefficient);
}

rx::Disposable CoinObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return coinSubject.AsObservable().Subscribe(std::move(observer));
}

void CoinObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (collisionData.Rigidbody() == nullptr || isMove) return;
  // Set before `Take` starts, so a contact raised while it runs is already refused.
  isMove = true;
  Take(collisionData).Forget();
}

platform::tasks::Task<> CoinObstacle::Take(CollisionWrapper record) {
  const platform::tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  platform::engine::Ref<CoinObstacle> self(this);
  // The record is wrapped with 0 at the touch and with the value on arrival; a big coin reports 0,
  // then 5 half a second later.
  coinSubject.OnNext(CollisionWrapper(0, record));
  platform::engine::Transform* aim = record.Other();
  // `Collision` has already refused a null rigidbody, so this fallback has a target.
  if (aim == nullptr) aim = &record.Rigidbody()->transform();
  platform::tasks::Task<> move = utils::TransformExtensions::DoMoveToTransform(
      platform::engine::Ref<platform::engine::Transform>(&transform()), platform::engine::Ref<platform::engine::Transform>(aim),
      MOVE_DURATION, token, platform::tween::Ease::Linear);
  try {
    co_await move;
  } catch (const platform::tasks::OperationCanceledError&) {
    co_return;  // the coin was destroyed on its way
  }
  // The coin is checked again after the flight, and `Dispose` comes last so that the value goes
  // out first.
  CoinObstacle* me = self.get();
  if (me == nullptr) co_return;
  me->coinSubject.OnNext(CollisionWrapper(me->Score().Value(), record));
  me->Dispose();
}

}  // namespace game::obstacles
